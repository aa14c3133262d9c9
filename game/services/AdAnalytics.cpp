/*
 * Builds one fixed set of parameters for ad events and hands it to the analytics wrapper. The two
 * shorthands choose the ad type and the matching level counter, pass them through Params and
 * finish in Send. Nothing is cached here, so the shorthands look up the level name and number anew
 * at each call.
 */
#include "game/services/AdAnalytics.h"

#include <string>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/sdk/AnalyticsWrapper.h"
#include "game/core/LevelLoadManager.h"

namespace fl {

AnalyticsParams AdAnalytics::Params(std::string_view adType, std::string_view placement, std::string_view result,
                                    bool connection, int levelNumber) {
  // The name is read inside the level list, also after the last level was won.
  const std::string levelName =
      LevelLoadManager::instance ? LevelLoadManager::instance->ShareCurrentLevelName() : std::string();
  // The views are copied into strings, so the returned set does not depend on the caller's text
  // staying alive.
  return AnalyticsParams{{"ad_type", std::string(adType)}, {"placement", std::string(placement)},
                         {"result", std::string(result)},  {"connection", connection},
                         {"level_number", levelNumber},    {"level_name", levelName},
                         {"level_random", false},          {"level_type", "normal"}};
}

int AdAnalytics::InterstitialLevelNumber() {
  // Without a loader the number is 0, the same as for index 0, and the level name is then empty.
  return LevelLoadManager::instance ? LevelLoadManager::instance->currentLevelIndex : 0;
}

int AdAnalytics::RewardedLevelNumber() { return PlayerPrefs::GetInt("level", 0); }

void AdAnalytics::Send(std::string_view eventName, const AnalyticsParams& params) {
  AnalyticsWrapper::CustomEvent(eventName, params, false);
}

void AdAnalytics::SendInterstitial(std::string_view eventName, std::string_view placement, std::string_view result) {
  Send(eventName, Params("Interstitial", placement, result, true, InterstitialLevelNumber()));
}

void AdAnalytics::SendRewarded(std::string_view eventName, std::string_view placement, std::string_view result,
                               bool connection) {
  Send(eventName, Params("Rewarded", placement, result, connection, RewardedLevelNumber()));
}

}  // namespace fl
