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
  // The publisher's privacy policy page the settings panel opens ("privacyPolicyUrl").
  static const std::string& privacyPolicyUrl();
  static void SetPrivacyPolicyUrl(std::string url);
  // Developer shortcuts (keys A and N, the gold-coin key) exist only with --dev.
  static bool devMode();
  static void SetDevMode(bool on);
  // --dev-fight: straight into level 1, fight on tile 0 as soon as allies exist,
  // one summary line, quit.
  static bool devFight();
  static void SetDevFight(bool on);
  // --autoplay: the built-in bot plays from the main menu on, through the touch
  // screen, and the run ends when it stops.
  static bool autoplay();
  static void SetAutoplay(bool on);
  // --levels N: how many levels the bot wins before it stops (at least 1).
  static int autoplayLevels();
  static void SetAutoplayLevels(int levels);
  // Reads the "game" object of DIR/settings.json if the file exists; false with a
  // message when it exists but cannot be used.
  static bool Load(const std::string& dataDir, std::string* error);
};

}  // namespace fl
