/*
 * Loads a full-screen ad after a delay and takes it through a single showing. LoadFormat settles
 * fill or failure when the delay ends and hands over a new ad or an error; ShowWith checks the
 * ad's state, puts it on the AdOverlay and leaves the opening events to the next frame. Destroy
 * may come between these steps or inside a handler, so destroyed_ is tested again before events
 * are raised.
 */
#include "engine/sdk/FullScreenAd.h"

#include "engine/core/Log.h"
#include "engine/sdk/AdOverlay.h"
#include "engine/sdk/AdSupport.h"
#include "engine/sdk/SdkScheduler.h"
#include "engine/sdk/SdkSettings.h"

namespace fl {

bool FullScreenAd::CanShowAd() const { return !shown_ && !destroyed_ && !AdOverlay::busy(); }

void FullScreenAd::LoadFormat(const std::string& adUnitId, const AdRequest& request, Made make, Loaded done) {
  SdkScheduler::After(SdkSettings::current().adsLoadDelay,
                      [adUnitId, request, make = std::move(make), done = std::move(done)] {
                        std::optional<LoadAdError> error = ads::DecideLoad(adUnitId);
                        // The decision is already made here, so a load nobody listens to can still
                        // use up a place in the fill rate.
                        if (!done) return;
                        if (error)
                          done(nullptr, std::move(error));
                        else
                          done(make(ads::MakeResponseInfo(adUnitId, request)), std::nullopt);
                      });
}

void FullScreenAd::FailNextFrame(int code, std::string message) {
  // A pending failure does not keep the ad alive; if its owner lets go first, the event is
  // dropped.
  std::weak_ptr<FullScreenAd> weak = weak_from_this();
  SdkScheduler::NextFrame([weak, code, message = std::move(message)] {
    auto ad = weak.lock();
    if (!ad || ad->destroyed_) return;
    AdError e;
    e.code = code;
    e.message = message;
    ad->onAdFullScreenContentFailed(e);
  });
}

void FullScreenAd::ShowWith(std::function<void(const Reward&)> onReward) {
  if (destroyed_) {
    Log::Warning(std::string("Show on a destroyed ") + AdFormatName(format_) + " ad ignored");
    return;
  }
  if (shown_) {
    FailNextFrame(4, "The ad has already been shown.");
    return;
  }
  if (AdOverlay::busy()) {
    FailNextFrame(5, "Another full-screen ad is on screen.");
    return;
  }
  // Set before the simulated failure below, so a failed opening uses up the ad and the next Show
  // gets code 4. The busy refusal above leaves it unset, so that ad can be tried again.
  shown_ = true;
  const SdkSettings& s = SdkSettings::current();
  if (s.adsShowFail) {
    FailNextFrame(1, "The ad could not be opened.");
    return;
  }
  std::shared_ptr<FullScreenAd> self = shared_from_this();
  std::weak_ptr<FullScreenAd> weak = self;
  AdOverlay::Hooks hooks;
  hooks.clicked = [weak] {
    if (auto ad = weak.lock(); ad && !ad->destroyed_) ad->onAdClicked();
  };
  hooks.rewardEarned = [weak, onReward = std::move(onReward)] {
    auto ad = weak.lock();
    if (!ad || ad->destroyed_ || !onReward) return;
    onReward(Reward{});
  };
  // The overlay keeps the ad alive while it is on screen.
  hooks.closed = [self](bool) {
    if (!self->destroyed_) self->onAdFullScreenContentClosed();
  };
  if (!AdOverlay::Begin(format_, "", s.adDuration, std::move(hooks))) {
    shown_ = false;
    FailNextFrame(0, "Internal error: the ad could not be put on screen.");
    return;
  }
  const bool click = s.adsClick;
  SdkScheduler::NextFrame([weak, click] {
    auto ad = weak.lock();
    if (!ad || ad->destroyed_) return;
    ad->onAdFullScreenContentOpened();
    // The handler just run may have called Destroy, which must silence the remaining events.
    if (ad->destroyed_) return;
    ad->onAdImpressionRecorded();
    if (ad->destroyed_) return;
    ad->onAdPaid(ads::PaidValue());
    if (click) AdOverlay::Click();
  });
}

}  // namespace fl
