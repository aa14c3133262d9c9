#pragma once
// A full-screen interstitial of the mobile ads SDK.
#include "engine/sdk/FullScreenAd.h"

namespace fl {

// Loaded with Load; shown at most once.
class InterstitialAd : public FullScreenAd {
 public:
  // `ad` is null exactly when `error` is set.
  using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd> ad, std::optional<LoadAdError> error)>;
  static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback onLoaded);
  void Show() { ShowWith({}); }

 private:
  explicit InterstitialAd(ResponseInfo info) : FullScreenAd(AdFormat::Interstitial, std::move(info)) {}
};

}  // namespace fl
