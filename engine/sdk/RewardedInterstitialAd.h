#pragma once
// A rewarded interstitial of the mobile ads SDK: shown between screens, pays its
// viewer once it has played to the end.
#include "engine/sdk/FullScreenAd.h"

namespace fl {

// Loaded with Load; shown at most once.
class RewardedInterstitialAd : public FullScreenAd {
 public:
  // `ad` is null exactly when `error` is set.
  using LoadCallback =
      std::function<void(std::shared_ptr<RewardedInterstitialAd> ad, std::optional<LoadAdError> error)>;
  static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback onLoaded);
  // `onUserEarnedReward` runs once when the ad has played to the end.
  void Show(std::function<void(const Reward&)> onUserEarnedReward) { ShowWith(std::move(onUserEarnedReward)); }

 private:
  explicit RewardedInterstitialAd(ResponseInfo info) : FullScreenAd(AdFormat::RewardedInterstitial, std::move(info)) {}
};

}  // namespace fl
