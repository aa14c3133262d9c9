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
  int frames = -1;          // stop after this many frames (-1 = no limit)
  float seconds = -1;       // stop after this much unscaled time
  unsigned long long seed = 0;
  bool seedGiven = false;
  std::string logFile;
  std::string traceFile;
  std::string inputScript;
  std::string screenshot;
  float screenshotAt = 0;
  std::string dataDir;
  std::string contentDir;
  int width = 540;
  int height = 960;
  std::vector<std::string> sdkFlags;  // passed on to the SDK stand-ins
  std::string command;                // "", "prefs", "analytics"
  std::vector<std::string> commandArgs;
};

// Parses argv; on a bad option returns false with a message in `error`.
bool ParseOptions(int argc, char** argv, Options& out, std::string& error);
const char* Usage();

}  // namespace fl::app
