#pragma once
// The parameters every ad event carries, in the order the dashboards read them:
// "ad_type", "placement", "result", "connection", "level_number", "level_name",
// "level_random", "level_type". Ad events are sent without a flush.
#include <string_view>

#include "engine/sdk/AnalyticsParams.h"

namespace fl {

class AdAnalytics {
 public:
  static AnalyticsParams Params(std::string_view adType, std::string_view placement, std::string_view result,
                                bool connection, int levelNumber);
  // Interstitial rows count levels by the level loader's current index…
  static int InterstitialLevelNumber();
  // …rewarded rows by the older level counter "level".
  static int RewardedLevelNumber();
  static void Send(std::string_view eventName, const AnalyticsParams& params);
  // Shorthands: Interstitial / Rewarded rows with connection true.
  static void SendInterstitial(std::string_view eventName, std::string_view placement, std::string_view result);
  static void SendRewarded(std::string_view eventName, std::string_view placement, std::string_view result,
                           bool connection = true);
};

}  // namespace fl
