#pragma once
// The publisher's ad-mediation wrapper stand-in: it reports itself ready a while
// after first use (SdkSettings::adsInitDelay), keeps one interstitial and one
// rewarded video loaded (reloading after each show and retrying failed loads with a
// growing pause), shows them as the AdOverlay, and raises a revenue-paid event for
// every paid impression of its four formats.
//
// Every show that returns OK ends with exactly one completion callback, on the main
// thread in a later frame — unless the instigator given with it has been freed by
// then (the callback would reach a dead object); the drop is logged.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Callback.h"

namespace fl {

class Object;

// Answer of a show call.
enum class AdResult {
  OK,            // accepted: the ad is shown and the callback will say how it ended
  NotLoaded,     // no ad of that format is ready (or another full-screen ad is on screen)
  AdsTurnedOff,  // ads are switched off (--no-ads)
  OnCooldown,    // an interstitial was shown less than SdkSettings::interstitialCooldown ago
  Error,         // the wrapper is not running yet (not ready, or no engine)
};
const char* AdResultName(AdResult result);

// What one paid impression brought in.
struct AdInfo {
  std::string adUnitIdentifier;
  std::string format;       // "Interstitial", "Rewarded", "Banner", "MediumRectangle"
  std::string networkName;  // SdkSettings::adNetwork
  std::string placement;    // as passed to the show call; may be empty
  double revenue = 0;       // USD, as configured (SdkSettings::adRevenue), may be 0 or negative
  std::string revenuePrecision = "estimated";
};

// Static access to the wrapper of the running engine.
class AdMediation {
 public:
  using Completion = std::function<void(bool success)>;
  using RevenuePaid = Callback<const std::string&, const AdInfo&>;  // ad unit id, ad information

  static constexpr const char* kInterstitialAdUnitId = "flagline-interstitial";
  static constexpr const char* kRewardedAdUnitId = "flagline-rewarded";
  static constexpr const char* kBannerAdUnitId = "flagline-banner";
  static constexpr const char* kMRecAdUnitId = "flagline-mrec";

  // True once the wrapper and its ad provider have finished initialising.
  static bool IsReady();

  // `onComplete(true)` when the interstitial was shown and closed, false when it
  // failed to open.
  static AdResult ShowInterstitial(Object* instigator, Completion onComplete, std::string_view placement);
  // `onComplete(true)` only when the video was watched to the end.
  static AdResult ShowRewarded(Object* instigator, Completion onComplete, std::string_view placement);
  static bool IsInterstitialLoaded();
  static bool IsRewardedLoaded();

  // Banner and medium rectangle: an impression (and its revenue event) once loaded.
  static AdResult ShowBanner(std::string_view placement);
  static void HideBanner();
  static AdResult ShowMRec(std::string_view placement);
  static void HideMRec();

  static RevenuePaid& onInterstitialRevenuePaid();
  static RevenuePaid& onRewardedRevenuePaid();
  static RevenuePaid& onBannerRevenuePaid();
  static RevenuePaid& onMRecRevenuePaid();
};

}  // namespace fl
