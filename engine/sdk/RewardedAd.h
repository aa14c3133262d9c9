#pragma once
// A rewarded video of the mobile ads SDK: pays its viewer once it has played to the end.
#include "engine/sdk/FullScreenAd.h"

namespace fl {

// Loaded with Load; shown at most once.
class RewardedAd : public FullScreenAd {
 public:
  // `ad` is null exactly when `error` is set.
  using LoadCallback = std::function<void(std::shared_ptr<RewardedAd> ad, std::optional<LoadAdError> error)>;
  static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback onLoaded);
  // `onUserEarnedReward` runs once when the video has played to the end.
  void Show(std::function<void(const Reward&)> onUserEarnedReward) { ShowWith(std::move(onUserEarnedReward)); }

 private:
  explicit RewardedAd(ResponseInfo info) : FullScreenAd(AdFormat::Rewarded, std::move(info)) {}
};

}  // namespace fl
