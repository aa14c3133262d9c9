/*
 * Builds one analytics event from the caller's placement, the saved level counter and the current
 * level's name, and hands it to the analytics wrapper.
 */
#include "game/buildings/RewardAnalytics.h"

#include <string>

#include "engine/sdk/AnalyticsWrapper.h"
#include "game/core/LevelLoadManager.h"
#include "game/core/SaveKeys.h"

namespace fl {

void LogRewardedVideoWatched(std::string_view placement) {
  // Without a level manager the name goes out as an empty string and the event is still sent. The
  // number below does not depend on that manager, as it is read from the save.
  const std::string levelName =
      LevelLoadManager::instance ? LevelLoadManager::instance->ShareCurrentLevelName() : std::string();
  AnalyticsWrapper::CustomEvent("video_ads_watch",
                                AnalyticsParams{{"ad_type", "Rewarded"},
                                                {"placement", std::string(placement)},
                                                {"result", "Finished"},
                                                {"connection", true},
                                                {"level_number", save::Get(save::kOlderLevel)},
                                                {"level_name", levelName},
                                                {"level_random", false},
                                                {"level_type", "normal"}},
                                false);
}

}  // namespace fl
