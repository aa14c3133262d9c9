/*
 * Holds process-wide settings in function-local statics, reached through static getters and
 * setters. Load overwrites the two addresses from the settings file; the developer and autoplay
 * switches change only through their setters. Call Load before the addresses are used, or readers
 * get the defaults.
 */
#include "game/core/GameSettings.h"

#include <filesystem>

#include "engine/core/Assets.h"

namespace fl {

namespace {
// A local static is built on first use, so the setting is ready however early it is asked for.
std::string& ProbeUrl() {
  static std::string url = "https://example.com/";
  return url;
}
std::string& PrivacyUrl() {
  static std::string url = "https://example.com/privacy.html";
  return url;
}
bool& Dev() {
  static bool dev = false;
  return dev;
}
bool& DevFightOn() {
  static bool on = false;
  return on;
}
bool& AutoplayOn() {
  static bool on = false;
  return on;
}
int& AutoplayLevelCount() {
  static int levels = 1;
  return levels;
}
}  // namespace

const std::string& GameSettings::internetProbeUrl() { return ProbeUrl(); }
void GameSettings::SetInternetProbeUrl(std::string url) { ProbeUrl() = std::move(url); }
const std::string& GameSettings::privacyPolicyUrl() { return PrivacyUrl(); }
void GameSettings::SetPrivacyPolicyUrl(std::string url) { PrivacyUrl() = std::move(url); }
bool GameSettings::devMode() { return Dev(); }
void GameSettings::SetDevMode(bool on) { Dev() = on; }
bool GameSettings::devFight() { return DevFightOn(); }
void GameSettings::SetDevFight(bool on) { DevFightOn() = on; }
bool GameSettings::autoplay() { return AutoplayOn(); }
void GameSettings::SetAutoplay(bool on) { AutoplayOn() = on; }
int GameSettings::autoplayLevels() { return AutoplayLevelCount(); }
// Values below 1 become 1: both 0 and -3 give 1, while 4 stays 4.
void GameSettings::SetAutoplayLevels(int levels) { AutoplayLevelCount() = levels < 1 ? 1 : levels; }

bool GameSettings::Load(const std::string& dataDir, std::string* error) {
  std::string path = dataDir + "/settings.json";
  // A missing file counts as success and leaves the settings as they are, as does a file without
  // "game".
  if (!std::filesystem::exists(path)) return true;
  AssetErrors errors;
  JsonValue root = AssetDatabase::ReadFile(path, &errors);
  if (!errors.ok()) {
    if (error) *error = errors.first();
    return false;
  }
  if (!root.Has("game")) return true;
  AssetReader r(root["game"], path, "$.game", &errors);
  // The current value is passed as the fallback for an absent key.
  SetInternetProbeUrl(r.String("internetProbeUrl", internetProbeUrl()));
  SetPrivacyPolicyUrl(r.String("privacyPolicyUrl", privacyPolicyUrl()));
  if (!errors.ok()) {
    if (error) *error = errors.first();
    return false;
  }
  return true;
}

}  // namespace fl
