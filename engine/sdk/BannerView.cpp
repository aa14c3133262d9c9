/*
 * Simulates a banner ad's life: load, impression, payment, click and landing page. Each delayed
 * step goes through SdkScheduler with a weak pointer, so it neither keeps the banner alive nor
 * acts on one that is gone or destroyed. Callbacks may destroy the banner, hence the repeated
 * checks of destroyed_ between them.
 */
#include "engine/sdk/BannerView.h"

#include "engine/sdk/AdSupport.h"
#include "engine/sdk/SdkScheduler.h"
#include "engine/sdk/SdkSettings.h"

namespace fl {

std::shared_ptr<BannerView> BannerView::Create(std::string adUnitId, AdSize size, AdPosition position) {
  // The constructor is private, so make_shared could not reach it.
  return std::shared_ptr<BannerView>(new BannerView(std::move(adUnitId), size, position));
}

void BannerView::SizeOf(AdSize size, int& width, int& height) {
  switch (size) {
    case AdSize::Banner:
      width = 320, height = 50;
      return;
    case AdSize::LargeBanner:
      width = 320, height = 100;
      return;
    case AdSize::MediumRectangle:
      width = 300, height = 250;
      return;
    case AdSize::FullBanner:
      width = 468, height = 60;
      return;
    case AdSize::Leaderboard:
      width = 728, height = 90;
      return;
  }
  // Reached only for a value outside the enum.
  width = height = 0;
}

void BannerView::LoadAd(const AdRequest& request) {
  if (destroyed_) return;
  // Numbers the load so that a newer one replaces it: after two quick calls the first answer
  // carries 1, finds loadSeq_ at 2 and stops.
  const uint64_t seq = ++loadSeq_;
  std::weak_ptr<BannerView> weak = weak_from_this();
  SdkScheduler::After(SdkSettings::current().adsLoadDelay, [weak, seq, request] {
    auto self = weak.lock();
    if (!self || self->destroyed_ || seq != self->loadSeq_) return;
    if (std::optional<LoadAdError> error = ads::DecideLoad(self->adUnitId_)) {
      self->onBannerAdLoadFailed(*error);
      return;
    }
    self->info_ = ads::MakeResponseInfo(self->adUnitId_, request);
    self->loaded_ = true;
    self->onBannerAdLoaded();
    if (self->destroyed_) return;
    // A hidden banner owes its impression, which Show then delivers.
    if (self->visible_)
      self->Impression();
    else
      self->impressionPending_ = true;
  });
}

void BannerView::Impression() {
  impressionPending_ = false;
  std::weak_ptr<BannerView> weak = weak_from_this();
  // Read now, so a settings change before the next frame does not affect this impression.
  const bool click = SdkSettings::current().adsClick;
  SdkScheduler::NextFrame([weak, click] {
    auto self = weak.lock();
    if (!self || self->destroyed_) return;
    self->onAdImpressionRecorded();
    if (self->destroyed_) return;
    self->onAdPaid(ads::PaidValue());
    // Click checks the state again, as the paid handler may have hidden or destroyed the banner.
    if (click) self->Click();
  });
}

void BannerView::Show() {
  if (destroyed_ || visible_) return;
  visible_ = true;
  if (impressionPending_) Impression();
}

void BannerView::Hide() { visible_ = false; }

void BannerView::Destroy() {
  destroyed_ = true;
  loaded_ = false;
}

// Raises the clicked and opened events within the call; the closed event follows a frame later,
// unless the banner has been destroyed by then.
bool BannerView::Click() {
  if (destroyed_ || !loaded_ || !visible_) return false;
  onAdClicked();
  onAdFullScreenContentOpened();
  std::weak_ptr<BannerView> weak = weak_from_this();
  SdkScheduler::NextFrame([weak] {
    auto self = weak.lock();
    if (self && !self->destroyed_) self->onAdFullScreenContentClosed();
  });
  return true;
}

}  // namespace fl
