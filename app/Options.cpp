/*
 * Turns the command line into an Options record and builds the help text and screenshot file
 * names. ParseOptions walks the arguments once with a shared index that its small lambdas move
 * past each value they take, so a branch sees only checked values. Rules between options are
 * tested after the walk, which makes the order of options on the command line irrelevant to them.
 * The first problem ends parsing with false, and fields set before it keep their new values.
 */
#include "app/Options.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/sdk/SdkSettings.h"

namespace fl::app {

const char* Usage() {
  return "usage: flagline [options]\n"
         "       flagline prefs [--data-dir DIR] [--reset]\n"
         "       flagline analytics [--data-dir DIR]\n"
         "       flagline validate [--content-dir DIR]   check every definition file, print every problem\n"
         "       flagline balance --levels A-B --runs N --out DIR [--jobs J]   the autopilot on every level,\n"
         "                        N runs each: DIR/runs.csv, DIR/report.html and a summary\n"
         "\n"
         "  --headless            no window and no sound device\n"
         "  --frames N            stop after N frames\n"
         "  --seconds S           stop after S seconds\n"
         "  --seed S              seed of the random source\n"
         "  --watchdog S          headless: exit 1 after S unscaled seconds without progress (default 900, 0 off)\n"
         "  --fast                no frame pacing (headless runs are always fixed-step)\n"
         "  --dev                 developer shortcuts and overlay\n"
         "  --dev-fight           straight into level 1, fight on tile 0, print the outcome, quit\n"
         "  --autoplay            a built-in bot plays like a person (coins, base, fights, flags);\n"
         "                        one summary line per level, exit code 0 once every level is won\n"
         "  --levels N            with --autoplay: levels to win before quitting (default 1)\n"
         "  --autoplay-ads        with --autoplay: the bot takes the win screen's coin-doubling video\n"
         "  --start-level N       with --autoplay: set the saved level to N (from 1) before playing\n"
         "  --record FILE         with --autoplay: append one JSON line per level attempt to FILE\n"
         "  --data-dir DIR        saved progress and analytics (default $XDG_DATA_HOME/flagline)\n"
         "  --content-dir DIR     definition files (default: the source tree's content/)\n"
         "  --log FILE            write every log line with frame number and game time\n"
         "  --trace FILE          write one JSON line per traced occurrence\n"
         "  --stats FILE          write one CSV line per frame: draw calls by pass, triangles, work time\n"
         "  --input-script FILE   replay timed input events\n"
         "  --screenshot FILE     write a PNG of the screen at --at SECONDS, then exit\n"
         "  --at T1[,T2,...]      seconds since start (unscaled: pauses count) of the screenshot;\n"
         "                        several times write FILE with the time in its name (a-60s.png)\n"
         "  --verbose             the game's log lines on the console too (else warnings and errors)\n"
         "  --screenshot-panels DIR  a PNG of each result, map, shop or settings panel as it comes up\n"
         "  --size WxH            window size (default 540x960)\n"
         "  SDK stand-in settings (see docs/sdk-settings.md): --no-network, --no-ads, --ads-fill F, ...\n";
}


std::string ScreenshotPath(const std::string& path, float seconds, bool several) {
  if (!several) return path;
  char stamp[32];
  // %g drops trailing zeros, so 60 gives "-60s" and 2.5 gives "-2.5s".
  std::snprintf(stamp, sizeof stamp, "-%gs", static_cast<double>(seconds));
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  // A dot counts as an extension only in the last path component and not as its first character
  // after the slash: "out.d/a" and "out/.a" both get the time appended at the end.
  const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  if (!hasExt) return path + stamp;
  return path.substr(0, dot) + stamp + path.substr(dot);
}

namespace {
// "5,60,130" -> {5, 60, 130}; false on anything that is not a list of times >= 0.
bool ParseTimes(const std::string& v, std::vector<float>& out) {
  // Starting empty means a repeated --at replaces the earlier list instead of adding to it.
  out.clear();
  size_t start = 0;
  while (true) {
    const size_t comma = v.find(',', start);
    const std::string item = v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    char* end = nullptr;
    const double t = std::strtod(item.c_str(), &end);
    // An empty item is refused, so "5,,60" and "5," both fail. The end pointer must reach the
    // terminator, which rejects trailing text as in "5s"; strtod also accepts "inf" and "nan",
    // hence the finite test.
    if (item.empty() || *end != '\0' || !std::isfinite(t) || t < 0) return false;
    out.push_back(static_cast<float>(t));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // Sorting must come first, because unique only removes neighbouring duplicates: "60,5,60"
  // becomes {5, 60}.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return true;
}
}  // namespace

// Fills `o` on top of the values it already holds, so options that are not given keep their
// defaults.
bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
  int i = 1;
  if (argc > 1) {
    std::string first = argv[1];
    // A subcommand is recognised only as the first argument. Everything after it is handed over
    // unparsed in commandArgs, and none of the option checks below apply.
    if (first == "prefs" || first == "analytics" || first == "validate" || first == "balance") {
      o.command = first;
      for (int k = 2; k < argc; ++k) o.commandArgs.emplace_back(argv[k]);
      return true;
    }
  }
  // Takes the next argument as the value, whatever it looks like, even if it starts with dashes.
  // It leaves i on that value, so the loop's own increment then moves to the next option.
  auto value = [&](const std::string& name, std::string& out) {
    if (i + 1 >= argc) {
      error = name + " needs a value";
      return false;
    }
    out = argv[++i];
    return true;
  };
  // Accepts a finite number that uses up the whole argument. `out` is written before the check, so
  // callers pass a scratch variable and copy it into the options only on success.
  auto number = [&](const std::string& name, double& out) {
    std::string v;
    if (!value(name, v)) return false;
    char* end = nullptr;
    out = std::strtod(v.c_str(), &end);
    if (v.empty() || *end != '\0' || !std::isfinite(out)) {
      error = name + " needs a number, got '" + v + "'";
      return false;
    }
    return true;
  };
  auto nonNegative = [&](const std::string& name, double& out) {
    if (!number(name, out)) return false;
    if (out < 0) {
      // number() has already advanced i, so argv[i] is the value as typed, not the option's name.
      error = name + " cannot be negative, got '" + argv[i] + "'";
      return false;
    }
    return true;
  };
  // A whole number from 1 to a million; `what` names it in the error.
  auto atLeastOne = [&](const std::string& name, const char* what, int& out) {
    std::string v;
    if (!value(name, v)) return false;
    char* end = nullptr;
    const long n = std::strtol(v.c_str(), &end, 10);
    // strtol clamps a value too large for long to the type's limit, which the upper bound then
    // rejects; the bound also makes the cast to int lossless. `out` is untouched on failure.
    if (v.empty() || *end != '\0' || n < 1 || n > 1000000) {
      error = name + " needs " + what + " of at least 1, got '" + v + "'";
      return false;
    }
    out = static_cast<int>(n);
    return true;
  };
  for (; i < argc; ++i) {
    std::string a = argv[i];
    double d = 0;
    if (a == "--headless") o.headless = true;
    else if (a == "--fast") o.fast = true;
    else if (a == "--dev") o.dev = true;
    else if (a == "--dev-fight") o.devFight = true;
    else if (a == "--autoplay") o.autoplay = true;
    else if (a == "--autoplay-ads") o.autoplayAds = true;
    else if (a == "--levels") {
      if (!atLeastOne(a, "a whole number", o.levels)) return false;
      o.levelsGiven = true;
    } else if (a == "--start-level") {
      if (!atLeastOne(a, "a level number", o.startLevel)) return false;
    } else if (a == "--record") {
      if (!value(a, o.recordFile)) return false;
    } else if (a == "--frames") {
      if (!nonNegative(a, d)) return false;
      // Frames are read as a double, so "1e3" is valid and means 1000, while "1.5" is refused. The
      // limit of 2e9 lies below the largest 32-bit int (2147483647), so the cast below cannot
      // overflow.
      if (d != std::floor(d) || d > 2e9) {
        error = "--frames needs a whole number of frames, got '" + std::string(argv[i]) + "'";
        return false;
      }
      o.frames = static_cast<int>(d);
    } else if (a == "--seconds") {
      if (!nonNegative(a, d)) return false;
      o.seconds = static_cast<float>(d);
    } else if (a == "--watchdog") {
      if (!number(a, d)) return false;
      if (!(d >= 0)) {
        error = "--watchdog needs a number of seconds, 0 or more";
        return false;
      }
      o.watchdog = d;
    } else if (a == "--seed") {
      if (!number(a, d)) return false;
      o.seed = static_cast<unsigned long long>(d);
      o.seedGiven = true;
    } else if (a == "--at") {
      std::string v;
      if (!value(a, v)) return false;
      if (!ParseTimes(v, o.screenshotAt)) {
        error = "--at needs seconds (not negative), or several separated by commas, got '" + v + "'";
        return false;
      }
      o.screenshotAtGiven = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--log") {
      if (!value(a, o.logFile)) return false;
    } else if (a == "--trace") {
      if (!value(a, o.traceFile)) return false;
    } else if (a == "--stats") {
      if (!value(a, o.statsFile)) return false;
    } else if (a == "--input-script") {
      if (!value(a, o.inputScript)) return false;
    } else if (a == "--screenshot") {
      if (!value(a, o.screenshot)) return false;
    } else if (a == "--screenshot-panels") {
      if (!value(a, o.panelShots)) return false;
    } else if (a == "--data-dir") {
      if (!value(a, o.dataDir)) return false;
    } else if (a == "--content-dir") {
      if (!value(a, o.contentDir)) return false;
    } else if (a == "--size") {
      std::string v;
      if (!value(a, v)) return false;
      // Both numbers must be read and each be at least 64: "540x960" passes, "540" yields one
      // number and fails.
      if (sscanf(v.c_str(), "%dx%d", &o.width, &o.height) != 2 || o.width < 64 || o.height < 64) {
        error = "--size needs WxH, got '" + v + "'";
        return false;
      }
    } else if (int arity = SdkSettings::FlagArity(a); arity >= 0) {
      o.sdkFlags.push_back(a);
      // A flag that carries its value after '=' stays a single entry. Otherwise the next argument
      // is taken and stored as a separate entry right behind the flag, so sdkFlags keeps
      // command-line order.
      if (arity == 1 && a.find('=') == std::string::npos) {
        std::string v;
        if (!value(a, v)) return false;
        o.sdkFlags.push_back(v);
      }
    } else if (a == "--help" || a == "-h") {
      // Help also returns false, but with an empty message; that is how a caller can tell it from
      // a real error.
      error = "";
      return false;
    } else {
      error = "unknown option '" + a + "'";
      return false;
    }
  }
  if (o.autoplayAds && !o.autoplay) {
    error = "--autoplay-ads needs --autoplay";
    return false;
  }
  // Zero means the option was not given, since atLeastOne never lets a 0 through.
  if (o.startLevel > 0 && !o.autoplay) {
    error = "--start-level needs --autoplay";
    return false;
  }
  if (!o.recordFile.empty() && !o.autoplay) {
    error = "--record needs --autoplay";
    return false;
  }
  // The default of 1 is also a valid argument, so the value alone cannot show whether --levels was
  // given; the separate flag does.
  if (o.levelsGiven && !o.autoplay) {
    error = "--levels needs --autoplay";
    return false;
  }
  if (o.screenshotAtGiven && o.screenshot.empty()) {
    error = "--at needs --screenshot FILE";
    return false;
  }
  // A screenshot without --at is taken at time 0. This has to follow the --at check above and
  // guarantees that screenshotAt is never empty when a screenshot file is set.
  if (!o.screenshot.empty() && o.screenshotAt.empty()) o.screenshotAt.push_back(0.0f);
  if (o.autoplay && o.devFight) {
    error = "--autoplay and --dev-fight cannot be used together";
    return false;
  }
  return true;
}

}  // namespace fl::app
