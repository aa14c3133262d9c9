#pragma once
// A banner of the mobile ads SDK: a strip at an edge of the screen that loads an ad
// and shows it while visible. Events arrive on the main thread in later frames, once
// per occurrence; a destroyed banner raises nothing more.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/sdk/MobileAds.h"

namespace fl {

// Standard sizes, in density-independent pixels: Banner 320 × 50, LargeBanner
// 320 × 100, MediumRectangle 300 × 250, FullBanner 468 × 60, Leaderboard 728 × 90.
enum class AdSize { Banner, LargeBanner, MediumRectangle, FullBanner, Leaderboard };
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// One banner; made with Create so that late answers can tell it is gone.
class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  static std::shared_ptr<BannerView> Create(std::string adUnitId, AdSize size, AdPosition position);
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  // Loads an ad (after SdkSettings::adsLoadDelay); a visible banner then records an
  // impression and is paid for it.
  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  void Destroy();

  const std::string& adUnitId() const { return adUnitId_; }
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }
  bool isLoaded() const { return loaded_; }
  bool isVisible() const { return visible_ && !destroyed_; }
  bool isDestroyed() const { return destroyed_; }
  const ResponseInfo& GetResponseInfo() const { return info_; }
  // Width and height in density-independent pixels.
  static void SizeOf(AdSize size, int& width, int& height);

  Callback<> onBannerAdLoaded;
  Callback<const LoadAdError&> onBannerAdLoadFailed;
  Callback<const AdValue&> onAdPaid;
  Callback<> onAdImpressionRecorded;
  Callback<> onAdClicked;
  Callback<> onAdFullScreenContentOpened;  // the ad's landing page after a click
  Callback<> onAdFullScreenContentClosed;

  // A click on the banner (from the UI layer); false when it shows no ad.
  bool Click();

 private:
  BannerView(std::string adUnitId, AdSize size, AdPosition position)
      : adUnitId_(std::move(adUnitId)), size_(size), position_(position) {}
  void Impression();

  std::string adUnitId_;
  AdSize size_;
  AdPosition position_;
  ResponseInfo info_;
  bool loaded_ = false;
  bool visible_ = true;
  bool destroyed_ = false;
  bool impressionPending_ = false;  // loaded while hidden: counted when shown
  uint64_t loadSeq_ = 0;            // only the latest load answers
};

}  // namespace fl
