/*
 * Turns the autopilot's JSON records into per-level figures and writes them out in several forms.
 * ReadRecords makes one run per level from a process's lines, and Summarise groups the runs of all
 * processes by level, takes medians over the won ones and checks them against the targets. The CSV
 * is written from the runs themselves; the text table, the gnuplot inputs and the HTML page all
 * take the summarised levels. These are expected in ascending level order, which Summarise
 * provides. Functions that can fail return false and put the reason in `error`.
 */
#include "app/BalanceReport.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <numeric>
#include <sstream>

#include <nlohmann/json.hpp>

namespace fl::app {

namespace {

// Linear-interpolated quantile of sorted values (q in [0, 1]); 0 for none.
double Quantile(const std::vector<double>& sorted, double q) {
  // Without this, size() - 1 would wrap around to a huge index for an empty list.
  if (sorted.empty()) return 0;
  // A fractional index: for 10, 20, 30, 40 and q = 0.25 it is 0.75, so the result lies three
  // quarters of the way from 10 to 20, at 17.5.
  const double at = q * static_cast<double>(sorted.size() - 1);
  const size_t lo = static_cast<size_t>(at);
  // Held to the last element, so q = 1 or a single value does not read past the end.
  const size_t hi = std::min(lo + 1, sorted.size() - 1);
  return sorted[lo] + (sorted[hi] - sorted[lo]) * (at - static_cast<double>(lo));
}

// Takes one figure from each run through `value` and sorts the lot ascending, as Quantile needs.
// Everything becomes double, so whole counts and seconds share the same path.
template <class F>
std::vector<double> Sorted(const std::vector<const BalanceRun*>& runs, F value) {
  std::vector<double> v;
  v.reserve(runs.size());
  for (const BalanceRun* r : runs) v.push_back(static_cast<double>(value(*r)));
  std::sort(v.begin(), v.end());
  return v;
}

// Text without a comma, quote or line break goes out bare. Otherwise it is wrapped in quotes and
// each quote inside is doubled: 5" gun, big becomes "5"" gun, big".
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// Works character by character, so the ampersand of an entity just written is not escaped again.
// The double quote is covered too, which also suits text inside a double-quoted attribute.
std::string Html(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// snprintf cuts the text at 47 characters instead of running past the buffer.
std::string Fixed(double v, int decimals) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// Compact: whole numbers without decimals, else one decimal.
std::string Num(double v) { return v == static_cast<double>(static_cast<long long>(v)) ? Fixed(v, 0) : Fixed(v, 1); }

// Replaces an existing file. `error` is touched only on failure.
bool WriteFile(const std::string& path, const std::string& text, std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out << text;
  // Closed before the test, because buffered text may reach the disk only now; a full disk would
  // otherwise go unnoticed. A file that never opened fails the same test.
  out.close();
  if (!out) {
    error = "cannot write '" + path + "'";
    return false;
  }
  return true;
}

// One line per target: whether every level meets it, else the levels that miss it.
struct TargetLine {
  std::string text;
  bool met = true;
  // Empty when the target is met; SummaryText and WriteHtml print it only when it is not.
  std::string missing;  // "4, 5, 6"
};

// Shared by the text summary and the HTML page, so both give the same verdicts. It reads the flags
// Summarise has set and uses `t` only for the wording. With no levels at all, nothing is missed
// and every target counts as met.
std::vector<TargetLine> TargetLines(const std::vector<LevelFigures>& levels, const BalanceTargets& t) {
  // The order is fixed: 0 is the win share, 1 the duration, 2 the banked gold. The choice of flag
  // in the loop below goes by the same index.
  std::vector<TargetLine> lines(3);
  lines[0].text = "won at the first attempt in at least " + Num(t.minWinShare * 100) + " % of runs";
  lines[1].text = "median " + Num(t.minSeconds / 60) + "-" + Num(t.maxSeconds / 60) + " game minutes";
  lines[2].text = "gold banked in most runs";
  for (size_t k = 0; k < lines.size(); ++k) {
    // Runs of consecutive levels are written as ranges: "1-6, 9".
    std::vector<int> missed;
    for (const LevelFigures& l : levels)
      if (!(k == 0 ? l.winMet : k == 1 ? l.timeMet : l.bankMet)) missed.push_back(l.level);
    lines[k].met = missed.empty();
    // `j` runs to the end of a row of consecutive levels. Missed levels 1, 2, 3, 5, 6, 9 become
    // "1-3, 5, 6, 9": a pair is written with a comma, and only three or more make a range. This
    // needs ascending levels.
    for (size_t i = 0; i < missed.size();) {
      size_t j = i;
      while (j + 1 < missed.size() && missed[j + 1] == missed[j] + 1) ++j;
      std::string& m = lines[k].missing;
      m += (m.empty() ? "" : ", ") + std::to_string(missed[i]);
      if (j > i) m += (j == i + 1 ? ", " : "-") + std::to_string(missed[j]);
      i = j + 1;
    }
  }
  return lines;
}

}  // namespace

// Silver and gold are added one for one into a single number of coins.
int BalanceRun::totalSpent() const {
  return std::accumulate(spent.begin(), spent.end(), 0) + spentOtherSilver + spentOtherGold;
}

// Reads one process's record, one JSON object a line. `out` is appended to only after the whole
// file has been read, so a bad line late in the file leaves it without any of this process's runs.
bool ReadRecords(const std::string& path, unsigned seed, std::vector<BalanceRun>& out, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "no record at '" + path + "'";
    return false;
  }
  std::vector<BalanceRun> runs;
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (line.empty()) continue;
    // The last argument turns exceptions off: broken text comes back as a discarded value, tested
    // next. Valid JSON that is not an object, such as a bare number, is refused there as well.
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
      error = "'" + path + "' line " + std::to_string(lineNumber) + " is not a JSON object";
      return false;
    }
    BalanceRun run;
    // The seed is the caller's; the record is not asked for it.
    run.seed = seed;
    // A following line for the same level only raises this count. Lines for levels 4, 4, 5 leave
    // two runs: level 4 with 2 attempts and the figures of its first line, and level 5 with 1
    // attempt.
    run.attempts = 1;
    // at() throws on a missing key and get() on a value of the wrong type. Both exceptions derive
    // from the one caught below, so each field is required and a record lacking one is refused
    // with its line number.
    try {
      run.level = j.at("level").get<int>();
      run.name = j.at("name").get<std::string>();
      run.result = j.at("result").get<std::string>();
      run.gameSeconds = j.at("game_seconds").get<double>();
      run.silverPicked = j.at("silver_picked").get<int>();
      run.goldPicked = j.at("gold_picked").get<int>();
      run.goldBanked = j.at("gold_banked").get<int>();
      run.goldCarried = j.at("gold_carried").get<int>();
      run.kills = j.at("kills").get<int>();
      run.alliesLost = j.at("allies_lost").get<int>();
      run.healthLeft = j.at("health_left").get<int>();
      run.healthMax = j.at("health_max").get<int>();
      run.nukes = j.at("nukes").get<int>();
      run.drones = j.at("drones").get<int>();
      run.boxes = j.at("boxes").get<int>();
      run.storageCoins = j.at("storage_coins").get<int>();
      run.truckTrips = j.at("truck_trips").get<int>();
      const nlohmann::json& spent = j.at("spent");
      // kSpentKinds gives the keys looked up here and the column names in WriteRunsCsv; position k
      // means the same kind in both.
      for (size_t k = 0; k < kSpentKinds.size(); ++k) run.spent[k] = spent.at(kSpentKinds[k]).get<int>();
      run.spentOtherSilver = spent.at("other_silver").get<int>();
      run.spentOtherGold = spent.at("other_gold").get<int>();
    } catch (const nlohmann::json::exception& e) {
      error = "'" + path + "' line " + std::to_string(lineNumber) + ": " + e.what();
      return false;
    }
    // A lost level is played again: the first attempt stands for the run.
    if (!runs.empty() && runs.back().level == run.level)
      ++runs.back().attempts;
    else
      runs.push_back(run);
  }
  // An empty file is an error rather than zero runs, so the caller can say why the levels have no
  // figures.
  if (runs.empty()) {
    error = "'" + path + "' holds no attempt";
    return false;
  }
  out.insert(out.end(), runs.begin(), runs.end());
  return true;
}

// Builds one entry for each level that has at least one run. Counts of runs, failures and banking
// cover all runs of the level, while the medians and extremes cover only the won ones. With no win
// those figures are 0, so readers of the result must look at `wins` before showing them.
std::vector<LevelFigures> Summarise(const std::vector<BalanceRun>& runs, const BalanceTargets& targets) {
  // The map hands the levels out in ascending order, which the ranges in TargetLines and the
  // chart's axis limits depend on. It holds pointers into `runs`, valid because that vector is not
  // changed here.
  std::map<int, std::vector<const BalanceRun*>> byLevel;
  for (const BalanceRun& r : runs) byLevel[r.level].push_back(&r);
  std::vector<LevelFigures> out;
  for (const auto& [level, all] : byLevel) {
    LevelFigures f;
    f.level = level;
    f.runs = static_cast<int>(all.size());
    std::vector<const BalanceRun*> won;
    for (const BalanceRun* r : all) {
      if (f.name.empty()) f.name = r->name;
      if (r->won()) won.push_back(r);
      if (r->result == "failed") ++f.failed;
      // A lost run can still count as banking; a failed one cannot, though it stays in `runs` and
      // so weighs against the bank target.
      if (r->result != "failed" && r->goldCarried > 0) ++f.runsBankingGold;
    }
    f.wins = static_cast<int>(won.size());
    const std::vector<double> secs = Sorted(won, [](const BalanceRun& r) { return r.gameSeconds; });
    // The list is sorted, so its ends are the shortest and the longest time.
    f.minSeconds = secs.empty() ? 0 : secs.front();
    f.maxSeconds = secs.empty() ? 0 : secs.back();
    f.q1Seconds = Quantile(secs, 0.25);
    f.medianSeconds = Quantile(secs, 0.5);
    f.q3Seconds = Quantile(secs, 0.75);
    f.medianEarned = Quantile(Sorted(won, [](const BalanceRun& r) { return r.earned(); }), 0.5);
    f.medianSpent = Quantile(Sorted(won, [](const BalanceRun& r) { return r.totalSpent(); }), 0.5);
    f.medianBanked = Quantile(Sorted(won, [](const BalanceRun& r) { return r.goldCarried; }), 0.5);
    const std::vector<double> allies = Sorted(won, [](const BalanceRun& r) { return r.alliesLost; });
    f.medianAllies = Quantile(allies, 0.5);
    f.minAllies = allies.empty() ? 0 : allies.front();
    f.maxAllies = allies.empty() ? 0 : allies.back();
    f.medianKills = Quantile(Sorted(won, [](const BalanceRun& r) { return r.kills; }), 0.5);
    f.medianHealth = Quantile(Sorted(won, [](const BalanceRun& r) { return r.healthLeft; }), 0.5);

    // The small allowance absorbs rounding: a share of 0.55 over 100 runs multiplies out to
    // slightly more than 55, and 55 wins would otherwise miss the target.
    f.winMet = f.runs > 0 && f.wins >= targets.minWinShare * f.runs - 1e-9;
    // Both limits belong to the band. A win is required because the median is 0 without one.
    f.timeMet = f.wins > 0 && f.medianSeconds >= targets.minSeconds && f.medianSeconds <= targets.maxSeconds;
    // Strictly more than half: 5 of 10 runs are not enough, 6 are.
    f.bankMet = 2 * f.runsBankingGold > f.runs;
    auto flag = [&f](const char* word) { f.flags += (f.flags.empty() ? "" : " ") + std::string(word); };
    // Without a win there is no duration to judge, so this one flag takes the place of LOST, SHORT
    // and LONG. The gold and failure flags below are added in either case, giving for example
    // "NEVER WON NO GOLD".
    if (f.wins == 0) {
      flag("NEVER WON");
    } else {
      if (!f.winMet) flag("LOST");
      if (f.medianSeconds < targets.minSeconds) flag("SHORT");
      if (f.medianSeconds > targets.maxSeconds) flag("LONG");
    }
    if (!f.bankMet) flag("NO GOLD");
    if (f.failed > 0) flag("FAILED");
    out.push_back(f);
  }
  return out;
}

// Writes every run as a row, in the order given. Header and rows are built by separate statements,
// so a new column has to go into both at the same place.
bool WriteRunsCsv(const std::string& path, const std::vector<BalanceRun>& runs, std::string& error) {
  std::ostringstream s;
  s << "level,name,seed,result,attempts,game_seconds,silver_picked,gold_picked,gold_banked,gold_carried";
  for (const char* kind : kSpentKinds) s << ",spent_" << kind;
  s << ",spent_other_silver,spent_other_gold,kills,allies_lost,health_left,health_max,nukes,drones,boxes,"
       "storage_coins,truck_trips,exit_code\n";
  for (const BalanceRun& r : runs) {
    s << r.level << ',' << CsvField(r.name) << ',' << r.seed << ',' << r.result << ',' << r.attempts << ','
      << Fixed(r.gameSeconds, 2) << ',' << r.silverPicked << ',' << r.goldPicked << ',' << r.goldBanked << ','
      << r.goldCarried;
    // One value per kind, in the order the header loop wrote the names.
    for (int v : r.spent) s << ',' << v;
    s << ',' << r.spentOtherSilver << ',' << r.spentOtherGold << ',' << r.kills << ',' << r.alliesLost << ','
      << r.healthLeft << ',' << r.healthMax << ',' << r.nukes << ',' << r.drones << ',' << r.boxes << ','
      << r.storageCoins << ',' << r.truckTrips << ',' << r.exitCode << '\n';
  }
  return WriteFile(path, s.str(), error);
}

// Makes a fixed-width table and then one line per target. Names are padded and cut to 16
// characters, so a long one does not push the other columns out of line.
std::string SummaryText(const std::vector<LevelFigures>& levels, const BalanceTargets& targets) {
  std::string out;
  // snprintf keeps each row within this buffer; a row that does not fit loses its end, including
  // the line break.
  char line[256];
  std::snprintf(line, sizeof line, "%-5s %-16s %4s %4s %6s %6s %6s %6s %6s %6s %6s %6s  %s\n", "level", "name", "runs",
                "won", "median", "min", "max", "earned", "spent", "banked", "banks", "allies", "flags");
  out += line;
  for (const LevelFigures& l : levels) {
    // Figures taken from won runs show a dash here, since their zeros would read as real values.
    // The number of banking runs is still printed because it does not depend on a win.
    if (l.wins == 0) {
      std::snprintf(line, sizeof line, "%-5d %-16.16s %4d %4d %6s %6s %6s %6s %6s %6s %6d %6s  %s\n", l.level,
                    l.name.c_str(), l.runs, l.wins, "-", "-", "-", "-", "-", "-", l.runsBankingGold, "-",
                    l.flags.c_str());
    } else {
      std::snprintf(line, sizeof line, "%-5d %-16.16s %4d %4d %6.1f %6.1f %6.1f %6s %6s %6s %6d %6s  %s\n", l.level,
                    l.name.c_str(), l.runs, l.wins, l.medianSeconds, l.minSeconds, l.maxSeconds,
                    Num(l.medianEarned).c_str(), Num(l.medianSpent).c_str(), Num(l.medianBanked).c_str(),
                    l.runsBankingGold, Num(l.medianAllies).c_str(), l.flags.c_str());
    }
    out += line;
  }
  for (const TargetLine& t : TargetLines(levels, targets))
    out += "target " + t.text + ": " + (t.met ? std::string("met") : "NOT MET (levels " + t.missing + ")") + "\n";
  return out;
}

// The names must match the `set output` lines of the script in WriteChartInputs, and their order
// the alt texts in WriteHtml. BalanceCommand uses the same list to delete old pictures and to
// check for new ones.
const std::vector<std::string>& ChartFiles() {
  static const std::vector<std::string> files = {"win_rate.png", "duration.png", "coins.png", "allies.png"};
  return files;
}

// Writes levels.dat and then charts.gp, which names its data file without a folder and so has to
// be run inside `dir`. Nothing is drawn here.
bool WriteChartInputs(const std::string& dir, const std::vector<LevelFigures>& levels, const BalanceTargets& targets,
                      std::string& error) {
  std::ostringstream dat;
  // The script addresses these columns by number: 1 level, 2 win rate, 3-7 the durations from min
  // to max, 8 earned, 9 spent, 10 banked, 11-13 allies. Moving one means changing the `using`
  // clauses below.
  dat << "# level win% min q1 median q3 max (game minutes) earned spent banked allies allies_min allies_max\n";
  for (const LevelFigures& l : levels) {
    // 7 wins in 8 runs are written as 87.5; the test for runs avoids a division by zero.
    dat << l.level << ' ' << Fixed(l.runs ? 100.0 * l.wins / l.runs : 0, 1);
    if (l.wins == 0) {
      // Fills columns 3 to 13. The script declares '-' as missing data, so a level without a win
      // keeps its win rate bar but gets no marks in the other charts.
      dat << " - - - - - - - - - - -\n";
      continue;
    }
    for (double s : {l.minSeconds, l.q1Seconds, l.medianSeconds, l.q3Seconds, l.maxSeconds})
      dat << ' ' << Fixed(s / 60.0, 3);
    dat << ' ' << Num(l.medianEarned) << ' ' << Num(l.medianSpent) << ' ' << Num(l.medianBanked) << ' '
        << Num(l.medianAllies) << ' ' << Num(l.minAllies) << ' ' << Num(l.maxAllies) << '\n';
  }
  if (!WriteFile(dir + "/levels.dat", dat.str(), error)) return false;

  // Front and back are the lowest and highest level only because the list is ascending. An empty
  // list falls back to 1, which still gives a valid axis from 0.3 to 1.7.
  const int first = levels.empty() ? 1 : levels.front().level;
  const int last = levels.empty() ? 1 : levels.back().level;
  // Starts from the upper target so that its line stays visible when all runs are shorter, then
  // grows to the longest won run. The factor adds headroom: a longest run of 12 minutes, above the
  // target, ends the axis at 13.44.
  double topMinutes = targets.maxSeconds / 60;
  for (const LevelFigures& l : levels) topMinutes = std::max(topMinutes, l.maxSeconds / 60);
  topMinutes *= 1.12;
  // Candlesticks take x, box bottom, whisker bottom, whisker top and box top, hence 1:4:3:7:6 for
  // q1, min, max and q3. The second pass gives column 5 four times, which flattens the box into a
  // bar at the median. The coin bars are 0.27 wide and moved by 0.28 to either side, so three of
  // them stand next to each other at each level.
  std::ostringstream gp;
  gp << "# Draws the balance report's charts from levels.dat; run in this folder.\n"
        "set terminal pngcairo size 1000,420 font 'DejaVu Sans,11'\n"
        "set datafile missing '-'\n"
        "set xrange ["
     << first - 0.7 << ":" << last + 0.7
     << "]\n"
        "set xtics 1\nset grid ytics\nset key outside top center horizontal\n"
        "set xlabel 'level'\n"
        "set style fill solid 0.75 border -1\n\n"
        "set output 'win_rate.png'\n"
        "set title 'Runs won at the first attempt'\n"
        "set ylabel '% of runs'\nset yrange [0:110]\nset boxwidth 0.7\n"
        "plot 'levels.dat' using 1:2 with boxes lc rgb '#3b7dd8' title 'won', \\\n"
        "     "
     << targets.minWinShare * 100
     << " with lines dt 2 lw 2 lc rgb '#c03030' title 'target'\n\n"
        "set output 'duration.png'\n"
        "set title 'Level duration of won runs (box: quartiles, whiskers: min-max, bar: median)'\n"
        "set ylabel 'game minutes'\nset yrange [0:"
     << Fixed(topMinutes, 2)
     << "]\nset boxwidth 0.6\n"
        "plot 'levels.dat' using 1:4:3:7:6 with candlesticks whiskerbars lc rgb '#3b7dd8' fs solid 0.4 "
        "title 'spread', \\\n"
        "     '' using 1:5:5:5:5 with candlesticks lw 3 lc rgb '#1a3f7a' notitle, \\\n"
        "     "
     << targets.minSeconds / 60 << " with lines dt 2 lw 2 lc rgb '#c03030' title 'target band', \\\n"
     << "     " << targets.maxSeconds / 60
     << " with lines dt 2 lw 2 lc rgb '#c03030' notitle\n\n"
        "set output 'coins.png'\n"
        "set title 'Coins per won run (median)'\n"
        "set ylabel 'coins'\nset yrange [*:*]\nset boxwidth 0.27\n"
        "plot 'levels.dat' using ($1-0.28):8 with boxes lc rgb '#d8a63b' title 'earned (picked up)', "
        "\\\n"
        "     '' using 1:9 with boxes lc rgb '#3b7dd8' title 'spent', \\\n"
        "     '' using ($1+0.28):10 with boxes lc rgb '#3bb05a' title 'gold banked', \\\n"
        "     0 with lines lc rgb '#000000' notitle\n\n"
        "set output 'allies.png'\n"
        "set title 'Allies lost per won run (bar: median, line: min-max)'\n"
        "set ylabel 'allies'\nset yrange [0:*]\nset boxwidth 0.6\n"
        "plot 'levels.dat' using 1:11 with boxes lc rgb '#b05a3b' title 'median', \\\n"
        "     '' using 1:11:12:13 with yerrorbars lc rgb '#000000' pt 0 title 'min-max'\n";
  return WriteFile(dir + "/charts.gp", gp.str(), error);
}

// Writes report.html into `dir`, linking the pictures and runs.csv by bare name, so the folder can
// be moved as a whole. `charts` must be true only when the pictures exist; `note` is shown on its
// own, whatever `charts` says.
bool WriteHtml(const std::string& dir, const std::vector<LevelFigures>& levels, const BalanceTargets& targets,
               bool charts, const std::string& note, const std::string& command, std::string& error) {
  std::ostringstream h;
  h << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Flagline balance report</title>\n"
       "<style>\nbody{font-family:sans-serif;margin:2em;color:#222}\n"
       "table{border-collapse:collapse}td,th{border:1px solid #bbb;padding:3px 8px;text-align:right}\n"
       "td.name{text-align:left}.met{color:#1b7a2b}.miss{color:#b02020;font-weight:bold}\n"
       "img{max-width:100%;display:block;margin:1em 0}\n</style>\n</head>\n<body>\n"
       "<h1>Flagline balance report</h1>\n<p><code>"
    << Html(command) << "</code></p>\n";
  if (!note.empty()) h << "<p class=\"miss\">" << Html(note) << "</p>\n";
  h << "<h2>Targets</h2>\n<ul>\n";
  for (const TargetLine& t : TargetLines(levels, targets)) {
    h << "<li>" << Html(t.text) << ": ";
    if (t.met)
      h << "<span class=\"met\">met</span>";
    else
      h << "<span class=\"miss\">not met</span> (levels " << Html(t.missing) << ")";
    h << "</li>\n";
  }
  h << "</ul>\n";
  if (charts) {
    h << "<h2>Charts</h2>\n";
    // Entry k describes file k of ChartFiles(), so both lists need the same length and order.
    const char* alt[] = {"win rate per level", "level duration per level", "coins earned and spent per level",
                         "allies lost per level"};
    for (size_t k = 0; k < ChartFiles().size(); ++k)
      h << "<img src=\"" << ChartFiles()[k] << "\" alt=\"" << alt[k] << "\">\n";
  }
  h << "<h2>Levels</h2>\n<p>Times, coins and allies are of the runs won at the first attempt; a run banks gold "
       "when it ends with more saved gold than it began with.</p>\n"
       "<table>\n<tr><th>level</th><th>name</th><th>runs</th><th>won</th><th>win %</th><th>median s</th>"
       "<th>quartiles s</th><th>min-max s</th><th>earned</th><th>spent</th><th>banked</th><th>runs banking</th>"
       "<th>allies lost</th><th>kills</th><th>health left</th><th>flags</th></tr>\n";
  for (const LevelFigures& l : levels) {
    // Adds one escaped table cell; `ok` = false marks it in the style of a missed target.
    auto cell = [&h](const std::string& text, bool ok = true) {
      h << "<td" << (ok ? "" : " class=\"miss\"") << ">" << Html(text) << "</td>";
    };
    h << "<tr>";
    cell(std::to_string(l.level));
    h << "<td class=\"name\">" << Html(l.name) << "</td>";
    cell(std::to_string(l.runs));
    cell(std::to_string(l.wins));
    // The colour follows the exact test in Summarise, not the rounded figure: 2 wins of 3 print as
    // 67.
    cell(Fixed(l.runs ? 100.0 * l.wins / l.runs : 0, 0), l.winMet);
    if (l.wins > 0) {
      cell(Fixed(l.medianSeconds, 1), l.timeMet);
      cell(Fixed(l.q1Seconds, 0) + "-" + Fixed(l.q3Seconds, 0));
      cell(Fixed(l.minSeconds, 0) + "-" + Fixed(l.maxSeconds, 0));
      cell(Num(l.medianEarned));
      cell(Num(l.medianSpent));
      cell(Num(l.medianBanked));
    } else {
      // Six dashes stand in for the six cells of the other branch, which keeps the row in step
      // with the 16 headings. The first is in the median column and is marked as missed, since a
      // level without a win cannot meet the duration target.
      for (int k = 0; k < 6; ++k) cell("-", k != 0);
    }
    cell(std::to_string(l.runsBankingGold), l.bankMet);
    cell(l.wins > 0 ? Num(l.medianAllies) : "-");
    cell(l.wins > 0 ? Num(l.medianKills) : "-");
    cell(l.wins > 0 ? Num(l.medianHealth) : "-");
    // Any flag at all marks the cell; an empty one stays plain.
    cell(l.flags, l.flags.empty());
    h << "</tr>\n";
  }
  h << "</table>\n<p>Raw figures: <a href=\"runs.csv\">runs.csv</a> (one row per run).</p>\n</body>\n</html>\n";
  return WriteFile(dir + "/report.html", h.str(), error);
}

}  // namespace fl::app
