#pragma once
// What the full-screen formats of the mobile ads SDK share: one loaded ad, shown at
// most once, and the events it raises (each once per occurrence, on the main thread
// in a later frame). While on screen it is the AdOverlay; a destroyed ad raises
// nothing more.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Callback.h"
#include "engine/sdk/MobileAds.h"

namespace fl {

// Base of the full-screen formats; owned through shared_ptr.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  virtual ~FullScreenAd() = default;
  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;

  AdFormat format() const { return format_; }
  const std::string& adUnitId() const { return info_.adUnitId; }
  const ResponseInfo& GetResponseInfo() const { return info_; }
  // Loaded, not shown yet, not destroyed, and no other full-screen ad on screen.
  bool CanShowAd() const;
  // Releases the ad: it can no longer be shown and raises no more events.
  void Destroy() { destroyed_ = true; }
  bool isDestroyed() const { return destroyed_; }

  Callback<const AdValue&> onAdPaid;
  Callback<> onAdImpressionRecorded;
  Callback<> onAdClicked;
  Callback<> onAdFullScreenContentOpened;
  Callback<> onAdFullScreenContentClosed;
  Callback<const AdError&> onAdFullScreenContentFailed;

 protected:
  FullScreenAd(AdFormat format, ResponseInfo info) : format_(format), info_(std::move(info)) {}

  using Made = std::function<std::shared_ptr<FullScreenAd>(ResponseInfo)>;
  using Loaded = std::function<void(std::shared_ptr<FullScreenAd>, std::optional<LoadAdError>)>;
  // Answers after SdkSettings::adsLoadDelay with a fresh ad from `make`, or an error.
  static void LoadFormat(const std::string& adUnitId, const AdRequest& request, Made make, Loaded done);
  // Opens the ad: opened, impression and paid next frame; `onReward` (rewarded
  // formats) when it has played to the end; closed when it leaves the screen. A
  // failure to open raises only onAdFullScreenContentFailed.
  void ShowWith(std::function<void(const Reward&)> onReward);

 private:
  void FailNextFrame(int code, std::string message);

  AdFormat format_;
  ResponseInfo info_;
  bool shown_ = false;
  bool destroyed_ = false;
};

}  // namespace fl
