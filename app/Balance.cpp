/*
 * Plays levels with the autopilot in child processes of this same binary and turns their records
 * into figures, charts and a report. Arguments, output folder and content are checked first, so a
 * bad call ends before a child is started. A list of jobs is then worked off: Spawn starts
 * children up to the limit, waitpid hands back whichever ends, and the finish step reads its
 * record into result rows and deletes its data directory. After that loop the rows are sorted,
 * summarised and written, with gnuplot run as one more child for the charts.
 */
#include "app/Balance.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/BalanceReport.h"
#include "content/Validate.h"
#include "content/level/LevelContent.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "game/level/SO_Level.h"

namespace fl::app {

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: flagline balance --levels A-B --runs N --out DIR [--jobs J] [--fresh] [--content-dir DIR]\n"
    "  --levels A-B   the levels to play (from 1), or one level N\n"
    "  --runs N       runs per level, with seeds 1..N\n"
    "  --out DIR      where runs.csv, report.html, its charts and the runs' logs go\n"
    "  --jobs J       processes at once (default: one per core)\n"
    "  --fresh        each level from fresh progress, one process per level and seed (default: each\n"
    "                 seed plays levels 1..B in one process, progress carried over as for a player)\n"
    "  --campaign     the default, said explicitly\n";

// Gives back 2 so a caller can write `return Usage(...)`; --help prints the same text on stdout
// and returns 0 instead.
int Usage(const std::string& message) {
  std::fprintf(stderr, "flagline balance: %s\n%s", message.c_str(), kUsage);
  return 2;
}

// A whole number of at most six digits; false on anything else.
bool ParseCount(const std::string& text, int& out) {
  // The length limit keeps std::stoi from throwing: 999999 is the largest value and fits an int.
  // Signs, spaces and empty text are refused, and `out` is then left as it was.
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  out = std::stoi(text);
  return true;
}

// "7" or "3-12" into [first, last]; false on anything else.
bool ParseRange(const std::string& text, int& first, int& last) {
  const size_t dash = text.find('-');
  if (dash == std::string::npos) {
    if (!ParseCount(text, first)) return false;
    last = first;
    return true;
  }
  // "3-12" is cut at its first dash into "3" and "12". "-5" fails on the empty left part, "3-4-5"
  // on the dash still in "4-5". "9-2" and "0-2" do parse; the caller refuses them by value.
  return ParseCount(text.substr(0, dash), first) && ParseCount(text.substr(dash + 1), last);
}

// The binary that runs: the children are the same game.
std::string SelfPath(const char* argv0) {
  // With an error code the lookup does not throw; where the link cannot be read, the name the
  // program was called by is used.
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && !self.empty()) return self.string();
  return argv0;
}

// One child: the autopilot on one level with one seed, or (level 0) on the
// campaign from its first level.
struct Job {
  // Counted from 1; 0 is tested as "campaign" by the file name, the child's arguments and the
  // result rows alike.
  int level = 0;
  unsigned seed = 0;
  std::string stem;     // logs/level-L-seed-S
  std::string dataDir;  // fresh, removed when the run ends
  pid_t pid = -1;
};

// Starts `args` with stdout and stderr in the given files; -1 when it cannot.
pid_t Spawn(const std::vector<std::string>& args, const std::string& outPath, const std::string& errPath,
            const char* workDir) {
  std::vector<char*> argv;
  // These pointers lead into `args`, which must stay alive and unchanged until execvp has run. The
  // null added below ends the list, as execvp requires.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // Close-on-exec drops these two descriptors in the started program, while the copies dup2 makes
  // at 1 and 2 do not carry the flag and stay open.
  const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0 || err < 0) {
    if (out >= 0) close(out);
    if (err >= 0) close(err);
    return -1;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    const int devNull = open("/dev/null", O_RDONLY);
    if (devNull >= 0) dup2(devNull, 0);
    dup2(out, 1);
    dup2(err, 2);
    // _exit leaves without flushing the stdio buffers copied from the parent, whose text could
    // otherwise come out twice. 127 stands for a program that could not be executed, and the
    // gnuplot step tests for that number.
    if (workDir && chdir(workDir) != 0) _exit(126);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  // The parent closes its copies, or each child started would cost it two descriptors. A failed
  // fork also passes here and returns its -1.
  close(out);
  close(err);
  return pid;
}

// A child ended by a signal has no exit code and gives -1, the value a run that never started gets
// too.
int ExitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

int BalanceCommand(const char* argv0, const std::vector<std::string>& args) {
  int first = 0, last = 0, runs = 0;
  // hardware_concurrency may answer 0 when the number of cores is unknown, hence the lower bound
  // of 1.
  int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  bool levelsGiven = false, runsGiven = false, campaign = true;
  std::string outDir, contentDir;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (a == "--campaign" || a == "--fresh") {
      // When both options are given, the later one wins.
      campaign = a == "--campaign";
      continue;
    }
    // Unknown names are refused before a value is asked for, so the last branch below can only be
    // --content-dir.
    if (a != "--levels" && a != "--runs" && a != "--out" && a != "--jobs" && a != "--content-dir")
      return Usage("unknown option '" + a + "'");
    if (i + 1 >= args.size()) return Usage(a + " needs a value");
    const std::string& v = args[++i];
    if (a == "--levels") {
      if (!ParseRange(v, first, last) || first < 1 || last < first)
        return Usage("--levels needs A-B with 1 <= A <= B (or one level number), got '" + v + "'");
      levelsGiven = true;
    } else if (a == "--runs") {
      if (!ParseCount(v, runs) || runs < 1 || runs > 1000)
        return Usage("--runs needs a whole number from 1 to 1000, got '" + v + "'");
      runsGiven = true;
    } else if (a == "--jobs") {
      if (!ParseCount(v, jobs) || jobs < 1 || jobs > 256)
        return Usage("--jobs needs a whole number from 1 to 256, got '" + v + "'");
    } else if (a == "--out") {
      if (v.empty()) return Usage("--out needs a folder");
      outDir = v;
    } else {
      contentDir = v;
    }
  }
  if (!levelsGiven) return Usage("--levels is missing");
  if (!runsGiven) return Usage("--runs is missing");
  if (outDir.empty()) return Usage("--out is missing");

  // The output folder is made and tried before anything is played.
  std::error_code ec;
  // Making the logs folder makes the output folder above it as well. A folder that already exists
  // is no error here, so write access is tested separately.
  fs::create_directories(fs::path(outDir) / "logs", ec);
  const std::string csvPath = outDir + "/runs.csv";
  if (ec || access(outDir.c_str(), W_OK) != 0 || access((outDir + "/logs").c_str(), W_OK) != 0) {
    std::fprintf(stderr, "flagline balance: cannot write to the output folder '%s'%s%s\n", outDir.c_str(),
                 ec ? ": " : "", ec ? ec.message().c_str() : "");
    return 2;
  }
  // Absolute, because the chart step starts gnuplot with this folder as its working directory and
  // a relative path would then lead elsewhere.
  const std::string absOut = fs::absolute(outDir, ec).string();

  // The campaign's length and level names, from the same content the children load.
  std::vector<std::string> names;
  {
    if (!contentDir.empty()) AssetDatabase::SetContentRoot(contentDir);
    EngineConfig cfg;
    cfg.headless = true;
    Engine engine(cfg);
    AssetErrors errors;
    content::LoadAndCheckContent(&errors);
    if (!errors.ok()) {
      for (const std::string& line : errors.messages) std::fprintf(stderr, "%s\n", line.c_str());
      std::fprintf(stderr, "flagline balance: the content has problems; nothing was played\n");
      return 1;
    }
    // Level L has its name at index L - 1. An empty entry keeps the place of a null level, so the
    // numbering holds.
    for (const SO_Level* l : content::LoadedLevels()) names.push_back(l ? l->levelName : std::string());
  }
  const int count = static_cast<int>(names.size());
  if (last > count)
    return Usage("--levels " + std::to_string(first) + "-" + std::to_string(last) + " goes past the last level (" +
                 std::to_string(count) + ")");

  // mkdtemp fills in the X's in this array and returns a pointer to it, so the array must live as
  // long as `scratch` is used.
  char tmpl[] = "/tmp/flagline-balance-XXXXXX";
  const char* scratch = mkdtemp(tmpl);
  if (!scratch) {
    std::fprintf(stderr, "flagline balance: cannot make a scratch folder: %s\n", std::strerror(errno));
    return 1;
  }

  // The later levels take longest: they go first so the last runs to finish are short ones.
  std::vector<Job> pending;
  // A campaign makes one pass with level 0, one job per seed. With --fresh, levels 2-3 and 2 runs
  // give four jobs: level 3 with seeds 1 and 2, then level 2 with seeds 1 and 2. After the
  // reversal below, level 3 seed 1 is at the back and starts first.
  for (int level = campaign ? 0 : last; level >= (campaign ? 0 : first); --level)
    for (int seed = 1; seed <= runs; ++seed) {
      Job j;
      j.level = level;
      j.seed = static_cast<unsigned>(seed);
      const std::string name =
          (level ? "level-" + std::to_string(level) + "-seed-" : std::string("campaign-seed-")) + std::to_string(seed);
      j.stem = absOut + "/logs/" + name;
      j.dataDir = std::string(scratch) + "/" + name;
      pending.push_back(j);
    }
  std::reverse(pending.begin(), pending.end());  // taken from the back
  const std::string self = SelfPath(argv0);
  const size_t total = pending.size();
  jobs = std::min<int>(jobs, static_cast<int>(total));
  std::fprintf(stderr, "flagline balance: levels %d-%d, %d runs each%s; %zu processes, %d at once\n", first, last, runs,
               campaign ? " (the campaign from level 1 per seed)" : "", total, jobs);

  std::map<pid_t, Job> running;
  std::vector<BalanceRun> results;
  size_t done = 0, lastShown = 0;
  // Called once for each job, started or not. An unreadable record is reported but does not stop
  // the rest: `got` stays empty and the expected levels get default rows with this exit code.
  auto finish = [&](Job& j, int exitCode) {
    std::vector<BalanceRun> got;
    std::string error;
    if (!ReadRecords(j.stem + ".jsonl", j.seed, got, error))
      std::fprintf(stderr, "flagline balance: %s seed %u: %s (exit code %d; see %s.err)\n",
                   j.level ? ("level " + std::to_string(j.level)).c_str() : "campaign", j.seed, error.c_str(), exitCode,
                   j.stem.c_str());
    // Every level the process was to report gets a row; one it never reached is a failed run.
    for (int level = j.level ? j.level : first; level <= (j.level ? j.level : last); ++level) {
      auto it = std::find_if(got.begin(), got.end(), [level](const BalanceRun& r) { return r.level == level; });
      BalanceRun run = it != got.end() ? *it : BalanceRun{};
      run.level = level;
      run.seed = j.seed;
      // The index is in range because the arguments were held to 1 <= first <= last <= count.
      if (run.name.empty()) run.name = names[static_cast<size_t>(level - 1)];
      run.exitCode = exitCode;
      results.push_back(run);
    }
    fs::remove_all(j.dataDir, ec);
    ++done;
    // Speaks up only when another tenth is complete: with 40 processes, 3 done gives 30 / 40 = 0
    // and stays silent, 4 done gives 1 and prints. The last one is reported in any case.
    if (done * 10 / total != lastShown * 10 / total || done == total) {
      std::fprintf(stderr, "flagline balance: %zu of %zu processes done\n", done, total);
      lastShown = done;
    }
  };
  while (!pending.empty() || !running.empty()) {
    while (!pending.empty() && static_cast<int>(running.size()) < jobs) {
      Job j = pending.back();
      pending.pop_back();
      fs::create_directories(j.dataDir, ec);
      // A record left in the same folder by an earlier call would be read as this run's if the
      // child died before writing its own.
      std::remove((j.stem + ".jsonl").c_str());
      std::vector<std::string> argv = {
          self,           "--headless", "--autoplay", "--seed",   std::to_string(j.seed), "--fast",
          "--no-network", "--data-dir", j.dataDir,    "--record", j.stem + ".jsonl"};
      if (j.level) {
        // The child's --levels is a number of levels, not a range: level 7 is played as one level
        // starting at 7.
        argv.insert(argv.end(), {"--levels", "1", "--start-level", std::to_string(j.level)});
      } else {
        // The campaign starts at level 1 even when A is higher; levels before A are played for
        // their progress and get no rows.
        argv.insert(argv.end(), {"--levels", std::to_string(last)});
      }
      if (!contentDir.empty()) {
        argv.push_back("--content-dir");
        argv.push_back(contentDir);
      }
      j.pid = Spawn(argv, j.stem + ".out", j.stem + ".err", nullptr);
      if (j.pid < 0) {
        std::fprintf(stderr, "flagline balance: cannot start a run: %s\n", std::strerror(errno));
        // A failed start still counts as done and gets its rows, so the totals add up and the next
        // job is tried.
        finish(j, -1);
        continue;
      }
      running[j.pid] = j;
    }
    int status = 0;
    // Waits for whichever child ends first, then the outer loop refills the free place. An
    // interrupted wait is repeated.
    const pid_t pid = waitpid(-1, &status, 0);
    if (pid < 0) {
      if (errno == EINTR) continue;
      break;
    }
    auto it = running.find(pid);
    if (it == running.end()) continue;
    // The entry is erased only afterwards, since `finish` works on the job inside the map.
    finish(it->second, ExitCodeOf(status));
    running.erase(it);
  }
  fs::remove_all(scratch, ec);

  // Children end in varying order; sorting by level and then seed makes the row order independent
  // of that.
  std::sort(results.begin(), results.end(), [](const BalanceRun& a, const BalanceRun& b) {
    return a.level != b.level ? a.level < b.level : a.seed < b.seed;
  });
  const BalanceTargets targets;
  const std::vector<LevelFigures> levels = Summarise(results, targets);
  std::string error;
  if (!WriteRunsCsv(csvPath, results, error)) {
    std::fprintf(stderr, "flagline balance: %s\n", error.c_str());
    return 1;
  }

  // Charts: gnuplot draws them from the data and script written next to the report.
  std::string note;
  bool charts = false;
  if (!WriteChartInputs(absOut, levels, targets, error)) {
    note = error;
  } else {
    // Old pictures go first, so that finding all of them after gnuplot has ended shows that this
    // call drew them.
    for (const std::string& f : ChartFiles()) std::remove((absOut + "/" + f).c_str());
    const pid_t plot =
        Spawn({"gnuplot", "charts.gp"}, absOut + "/logs/gnuplot.out", absOut + "/logs/gnuplot.err", absOut.c_str());
    int status = 0;
    // Waits for this one child by its pid; -1 covers a failed start, a failed wait and death by a
    // signal.
    const int code = plot < 0 ? -1 : (waitpid(plot, &status, 0) == plot ? ExitCodeOf(status) : -1);
    charts = code == 0;
    for (const std::string& f : ChartFiles()) charts = charts && fs::exists(absOut + "/" + f, ec);
    if (code == 127)
      note = "gnuplot is not installed (Debian package gnuplot-nox): the report has tables but no charts";
    else if (!charts)
      note = "gnuplot failed (exit code " + std::to_string(code) + ", see logs/gnuplot.err): the report has no charts";
  }
  // Rebuilt from the parsed values: "--levels 7" appears as "7-7", and --out, --jobs and
  // --content-dir are not repeated.
  std::string command = "flagline balance --levels " + std::to_string(first) + "-" + std::to_string(last) + " --runs " +
                        std::to_string(runs) + (campaign ? "" : " --fresh");
  if (!WriteHtml(absOut, levels, targets, charts, note, command, error)) {
    std::fprintf(stderr, "flagline balance: %s\n", error.c_str());
    return 1;
  }

  std::fputs(SummaryText(levels, targets).c_str(), stdout);
  // Missing charts do not fail the command; the reason is in the report and is repeated here on
  // stderr.
  if (!note.empty()) std::fprintf(stderr, "flagline balance: %s\n", note.c_str());
  // Counts rows, not processes: a campaign over levels 1-10 with 5 seeds gives 50 runs from 5
  // processes.
  std::printf("balance: %zu runs; %s/runs.csv, %s/report.html\n", results.size(), outDir.c_str(), outDir.c_str());
  return 0;
}

}  // namespace fl::app
