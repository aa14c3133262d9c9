/*
 * Runs ad loading, showing and payment from the values in SdkSettings, with timers from
 * SdkScheduler and full-screen ads on AdOverlay. State sits in one engine module, reached through
 * Module() by calls that may start it and through Find() by delayed callbacks. Interstitial and
 * rewarded ads are loaded ahead, used up by a show and loaded again. Banners and medium rectangles
 * load only when shown, and stay until hidden. A show's AdResult tells whether the request was
 * accepted; the completion, called later, tells how it ended.
 */
#include "engine/sdk/AdMediation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/sdk/AdOverlay.h"
#include "engine/sdk/AdSupport.h"
#include "engine/sdk/SdkScheduler.h"
#include "engine/sdk/SdkSettings.h"

namespace fl {

namespace {

// Indexes kUnits, kFormats and the module's arrays, so a new entry needs its place in both tables;
// kSlots is the count.
enum Slot { kInterstitial, kRewarded, kBanner, kMRec, kSlots };

const char* const kUnits[kSlots] = {AdMediation::kInterstitialAdUnitId, AdMediation::kRewardedAdUnitId,
                                    AdMediation::kBannerAdUnitId, AdMediation::kMRecAdUnitId};
const char* const kFormats[kSlots] = {"Interstitial", "Rewarded", "Banner", "MediumRectangle"};

// Per-engine state of the wrapper.
class MediationModule : public EngineModule {
 public:
  MediationModule() : createdAt(Time::unscaledTime) {}

  struct Format {
    bool loaded = false;
    bool loading = false;
    int failures = 0;      // failed loads in a row; the retry pause doubles with each
    bool shown = false;    // banner and medium rectangle: the game wants it on screen
    uint64_t showSeq = 0;  // banner and medium rectangle: the latest show answers
  };

  double createdAt;                // unscaled time of first use
  bool started = false;            // initialised and preloading
  double lastInterstitialAt = -1;  // unscaled time of the last accepted interstitial; < 0: none yet
  uint64_t loadsDecided = 0;
  Format formats[kSlots];
  AdMediation::RevenuePaid revenue[kSlots];

  bool Ready() const {
    const SdkSettings& s = SdkSettings::current();
    // The tiny tolerance keeps rounding in the time sum from costing an extra frame when the delay
    // has just run out.
    return !s.adsNeverReady && Time::unscaledTime + 1e-9 >= createdAt + s.adsInitDelay;
  }

  void OnUpdate(float) override { StartIfReady(); }

  // Runs from both OnUpdate and Module(), so with no delay the first call into the wrapper already
  // starts the preloads; `started` keeps them to one round.
  void StartIfReady() {
    if (started || !Ready()) return;
    started = true;
    Log::Info("Ad mediation ready");
    Load(kInterstitial);
    Load(kRewarded);
  }

  // Why a load fails now, or "" when it fills.
  std::string LoadFault() {
    const SdkSettings& s = SdkSettings::current();
    if (s.noNetwork) return "the device is offline";
    if (!s.adsEnabled) return "ads are turned off";
    if (!ads::NextLoadFills(loadsDecided, s.adsFill)) return "no fill";
    return "";
  }

  // Does nothing while an ad is held or on its way, so callers may ask freely. On failure it
  // schedules itself again.
  void Load(Slot slot) {
    Format& f = formats[slot];
    if (f.loaded || f.loading) return;
    f.loading = true;
    // Captures the slot and not `this`, because the engine and its module may be gone when the
    // timer fires.
    SdkScheduler::After(SdkSettings::current().adsLoadDelay, [slot] {
      MediationModule* m = Find();
      if (!m) return;
      Format& fmt = m->formats[slot];
      fmt.loading = false;
      const std::string fault = m->LoadFault();
      if (fault.empty()) {
        fmt.loaded = true;
        fmt.failures = 0;
        return;
      }
      // Read before failures is raised. With a load delay of 3 the pauses are 3, 6, 12, 24, 48 and
      // then 64 seconds, the cap; a delay below 1 counts as 1. Limiting the exponent to 6 loses
      // nothing, since 2^6 is already the cap.
      const float pause = std::min(
          64.0f, std::max(1.0f, SdkSettings::current().adsLoadDelay) * std::ldexp(1.0f, std::min(fmt.failures, 6)));
      ++fmt.failures;
      SdkScheduler::After(pause, [slot] {
        if (MediationModule* again = Find()) again->Load(slot);
      });
    });
  }

  void Paid(Slot slot, const std::string& placement) {
    AdInfo info;
    info.adUnitIdentifier = kUnits[slot];
    info.format = kFormats[slot];
    info.networkName = SdkSettings::current().adNetwork;
    info.placement = placement;
    info.revenue = SdkSettings::current().adRevenue;
    revenue[slot].Invoke(info.adUnitIdentifier, info);
  }

  // Gives null without an engine or module, and unlike Module() does not start the preloads.
  static MediationModule* Find() {
    Engine* e = Engine::TryGet();
    return e ? e->FindModule<MediationModule>() : nullptr;
  }
};

MediationModule* Module() {
  Engine* e = Engine::TryGet();
  if (!e) return nullptr;
  MediationModule& m = e->GetModule<MediationModule>();
  m.StartIfReady();
  return &m;
}

// The completion of one accepted show: delivered at most once, and not to a freed instigator.
AdMediation::Completion Guarded(Object* instigator, AdMediation::Completion onComplete, std::string placement) {
  // The reference tests false once the object is destroyed. A null instigator would test false as
  // well, hence the separate flag, which lets calls without an instigator through.
  Ref<Object> who(instigator);
  const bool hadInstigator = instigator != nullptr;
  // Shared, because the completion is copied into several callbacks and all copies must see the
  // same flag.
  auto called = std::make_shared<bool>(false);
  return
      [who, hadInstigator, onComplete = std::move(onComplete), placement = std::move(placement), called](bool success) {
        if (*called) return;
        *called = true;
        if (hadInstigator && !who) {
          Log::Warning("Ad completion for placement '" + placement + "' dropped: its instigator is gone");
          return;
        }
        if (onComplete) onComplete(success);
      };
}

// Refusals are checked in a fixed order and return before anything changes, except that NotLoaded
// for a missing ad also asks for a load. onComplete is not called for a refused show.
AdResult ShowFullScreen(Slot slot, Object* instigator, AdMediation::Completion onComplete, std::string_view placement) {
  MediationModule* m = Module();
  if (!m || !m->Ready()) return AdResult::Error;
  const SdkSettings& s = SdkSettings::current();
  if (!s.adsEnabled) return AdResult::AdsTurnedOff;
  // With a cooldown of 30 and the last interstitial at 100, a show at 129 is refused and one at
  // 130 goes through. Rewarded ads neither wait for this nor reset it.
  if (slot == kInterstitial && m->lastInterstitialAt >= 0 &&
      Time::unscaledTime - m->lastInterstitialAt + 1e-9 < s.interstitialCooldown)
    return AdResult::OnCooldown;
  // Tested before the ad is taken, so a loaded ad survives a show attempted while another is on
  // screen.
  if (AdOverlay::busy()) return AdResult::NotLoaded;
  MediationModule::Format& f = m->formats[slot];
  if (!f.loaded) {
    m->Load(slot);
    return AdResult::NotLoaded;
  }
  // From here the show is accepted: the ad is spent and the cooldown runs even if the overlay then
  // fails to open.
  f.loaded = false;
  if (slot == kInterstitial) m->lastInterstitialAt = Time::unscaledTime;
  const std::string where(placement);
  AdMediation::Completion done = Guarded(instigator, std::move(onComplete), where);

  bool opened = false;
  if (!s.adsShowFail) {
    AdOverlay::Hooks hooks;
    const bool rewarded = slot == kRewarded;
    // Only a rewarded ad passes on whether the reward was earned; an interstitial counts as a
    // success however it was closed.
    hooks.closed = [done, rewarded](bool earned) { done(rewarded ? earned : true); };
    opened = AdOverlay::Begin(slot == kRewarded ? AdFormat::Rewarded : AdFormat::Interstitial, where, s.adDuration,
                              std::move(hooks));
  }
  if (opened) {
    SdkScheduler::NextFrame([slot, where] {
      if (MediationModule* mod = MediationModule::Find()) mod->Paid(slot, where);
    });
  } else {
    // Deferred, so the caller has its OK result before the failure arrives.
    SdkScheduler::NextFrame([done] { done(false); });
  }
  // Must follow the clearing of `loaded`, or Load would return at once. The next ad is thus
  // prepared while this one is still showing.
  m->Load(slot);
  return AdResult::OK;
}

AdResult ShowStrip(Slot slot, std::string_view placement) {
  MediationModule* m = Module();
  if (!m || !m->Ready()) return AdResult::Error;
  if (!SdkSettings::current().adsEnabled) return AdResult::AdsTurnedOff;
  MediationModule::Format& f = m->formats[slot];
  // Showing a strip that is already up starts no second load and no second payment.
  if (f.shown) return AdResult::OK;
  f.shown = true;
  const uint64_t seq = ++f.showSeq;
  const std::string where(placement);
  SdkScheduler::After(SdkSettings::current().adsLoadDelay, [slot, seq, where] {
    MediationModule* mod = MediationModule::Find();
    if (!mod) return;
    MediationModule::Format& fmt = mod->formats[slot];
    // Show, hide and show again within the load delay leaves two timers. The first carries seq 1
    // while showSeq is 2, so it drops out and only the second pays.
    if (!fmt.shown || fmt.showSeq != seq) return;
    if (!mod->LoadFault().empty()) return;
    fmt.loaded = true;
    mod->Paid(slot, where);
  });
  return AdResult::OK;
}

// A load still pending needs no cancelling: its callback sees `shown` false and stops.
void HideStrip(Slot slot) {
  if (MediationModule* m = MediationModule::Find()) {
    m->formats[slot].shown = false;
    m->formats[slot].loaded = false;
  }
}

// Lists belong to the module, so listeners last only as long as it does. Asking for one goes
// through Module() and so counts as first use.
AdMediation::RevenuePaid& Revenue(Slot slot) {
  static AdMediation::RevenuePaid none;  // no engine: a list nobody raises
  MediationModule* m = Module();
  return m ? m->revenue[slot] : none;
}

}  // namespace

const char* AdResultName(AdResult result) {
  switch (result) {
    case AdResult::OK:
      return "OK";
    case AdResult::NotLoaded:
      return "NotLoaded";
    case AdResult::AdsTurnedOff:
      return "AdsTurnedOff";
    case AdResult::OnCooldown:
      return "OnCooldown";
    case AdResult::Error:
      return "Error";
  }
  // Reached only by a value that is none of the cases above.
  return "?";
}

bool AdMediation::IsReady() {
  MediationModule* m = Module();
  return m && m->Ready();
}

AdResult AdMediation::ShowInterstitial(Object* instigator, Completion onComplete, std::string_view placement) {
  return ShowFullScreen(kInterstitial, instigator, std::move(onComplete), placement);
}

AdResult AdMediation::ShowRewarded(Object* instigator, Completion onComplete, std::string_view placement) {
  return ShowFullScreen(kRewarded, instigator, std::move(onComplete), placement);
}

// Tells only that an ad is held; a show can still be refused for the cooldown, a busy overlay or
// ads being turned off.
bool AdMediation::IsInterstitialLoaded() {
  MediationModule* m = Module();
  return m && m->formats[kInterstitial].loaded;
}

bool AdMediation::IsRewardedLoaded() {
  MediationModule* m = Module();
  return m && m->formats[kRewarded].loaded;
}

AdResult AdMediation::ShowBanner(std::string_view placement) { return ShowStrip(kBanner, placement); }
void AdMediation::HideBanner() { HideStrip(kBanner); }
AdResult AdMediation::ShowMRec(std::string_view placement) { return ShowStrip(kMRec, placement); }
void AdMediation::HideMRec() { HideStrip(kMRec); }

AdMediation::RevenuePaid& AdMediation::onInterstitialRevenuePaid() { return Revenue(kInterstitial); }
AdMediation::RevenuePaid& AdMediation::onRewardedRevenuePaid() { return Revenue(kRewarded); }
AdMediation::RevenuePaid& AdMediation::onBannerRevenuePaid() { return Revenue(kBanner); }
AdMediation::RevenuePaid& AdMediation::onMRecRevenuePaid() { return Revenue(kMRec); }

}  // namespace fl
