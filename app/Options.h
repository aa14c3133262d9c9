#pragma once
// The flagline command line.
#include <string>
#include <vector>

namespace fl::app {

struct Options {
  bool headless = false;
  bool fast = false;        // no frame pacing
  bool dev = false;         // developer shortcuts and overlay
  bool devFight = false;    // straight into level 1, fight tile 0, print the outcome, quit
  bool autoplay = false;    // the built-in bot plays; the exit code is its verdict
  bool autoplayAds = false; // with autoplay: the bot takes the coin-doubling video offers
  int levels = 1;           // levels the bot wins before the run ends (>= 1; needs autoplay)
  bool levelsGiven = false;
  int startLevel = 0;       // with autoplay: the saved progress is set to this level (from 1) first; 0 = as saved
  std::string recordFile;   // with autoplay: one JSON line per level attempt is appended here
  int frames = -1;          // stop after this many frames (-1 = no limit)
  float seconds = -1;       // stop after this much unscaled time
  double watchdog = 900;    // headless: unscaled seconds without progress that end the run (0 = off)
  unsigned long long seed = 0;
  bool seedGiven = false;
  std::string logFile;
  std::string traceFile;
  std::string statsFile;    // one CSV line of draw and cost figures per frame
  std::string inputScript;
  bool verbose = false;     // the game's own log lines on the console too
  std::string screenshot;
  std::vector<float> screenshotAt;  // unscaled seconds since start, ascending; empty = {0}
  bool screenshotAtGiven = false;
  std::string panelShots;  // folder for one PNG per full-screen panel shown
  std::string dataDir;
  std::string contentDir;
  int width = 540;
  int height = 960;
  std::vector<std::string> sdkFlags;  // passed on to the SDK stand-ins
  std::string command;                // "", "prefs", "analytics", "validate", "balance"
  std::vector<std::string> commandArgs;
};

// The file a screenshot at `seconds` goes to: `path` itself when the run takes one
// shot, else the path with the time before its extension ("shots/a.png" at 60 s ->
// "shots/a-60s.png", at 2.5 s -> "shots/a-2.5s.png").
std::string ScreenshotPath(const std::string& path, float seconds, bool several);

// Parses argv; on a bad option returns false with a message in `error`.
bool ParseOptions(int argc, char** argv, Options& out, std::string& error);
const char* Usage();

}  // namespace fl::app
