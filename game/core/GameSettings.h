#pragma once
// Game settings that are not player progress: read from "game" in settings.json of
// the data directory, with these defaults.
#include <string>

namespace fl {

class GameSettings {
 public:
  // Address the internet probe fetches.
  static const std::string& internetProbeUrl();
  static void SetInternetProbeUrl(std::string url);
  // Developer shortcuts (keys A and N, the gold-coin key) exist only with --dev.
  static bool devMode();
  static void SetDevMode(bool on);
  // --dev-fight: straight into level 1, fight on tile 0 as soon as allies exist,
  // one summary line, quit.
  static bool devFight();
  static void SetDevFight(bool on);
  // Reads the "game" object of DIR/settings.json if the file exists; false with a
  // message when it exists but cannot be used.
  static bool Load(const std::string& dataDir, std::string* error);
};

}  // namespace fl
