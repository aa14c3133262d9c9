/*
 * Loads rewarded interstitials through the shared FullScreenAd path and returns them under their
 * own type.
 */
#include "engine/sdk/RewardedInterstitialAd.h"

namespace fl {

void RewardedInterstitialAd::Load(const std::string& adUnitId, const AdRequest& request, LoadCallback onLoaded) {
  LoadFormat(
      adUnitId, request,
      [](ResponseInfo info) { return std::shared_ptr<FullScreenAd>(new RewardedInterstitialAd(std::move(info))); },
      [onLoaded = std::move(onLoaded)](std::shared_ptr<FullScreenAd> ad, std::optional<LoadAdError> error) {
        // The factory above builds a RewardedInterstitialAd, so the unchecked cast holds; null
        // stays null.
        if (onLoaded) onLoaded(std::static_pointer_cast<RewardedInterstitialAd>(std::move(ad)), std::move(error));
      });
}

}  // namespace fl
