/*
 * Each full-screen format runs the same cycle: a load clears the old ad and sends a numbered
 * request, the answer is stored and given its event handlers, a show uses it up, and the reward,
 * close or failure callback starts the next load. SDK answers arrive later, so the callbacks for
 * initialisation, loading and rewards hold a weak reference and first check that the manager still
 * exists. Start makes the first three loads once initialisation reports back; the banner stays
 * outside this cycle and is requested through LoadAd.
 */
#include "game/services/AdvertisementManager.h"

#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "engine/core/Trace.h"
#include "engine/sdk/BannerView.h"
#include "engine/sdk/InterstitialAd.h"
#include "engine/sdk/MobileAds.h"
#include "engine/sdk/RewardedAd.h"
#include "engine/sdk/RewardedInterstitialAd.h"
#include "game/core/MyGameEventsManager.h"
#include "game/services/AdvertisementRewardsManager.h"
#include "game/services/MediationAds.h"

namespace fl {

namespace {

// The enabled check comes first, so the trace arguments are not built while tracing is off.
void TraceAd(std::string_view name, std::string_view unit, std::string_view result) {
  if (Trace::enabled()) Trace::Emit("ad", name, TraceArgs(unit, result));
}

std::string Paid(const char* what, const AdValue& value) {
  return std::string(what) + " paid " + std::to_string(value.value) + " " + value.currencyCode + ".";
}

// A reward amount as a person writes it: 1, 2.5.
std::string Amount(double amount) {
  // With %g at most six significant digits are kept and trailing zeros dropped: 2.50 gives "2.5",
  // 1234567 gives "1.23457e+06". Such results fit easily in 32 characters.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", amount);
  return buf;
}

void RaiseAdNotAvailable() {
  if (MyGameEventsManager* hub = MyGameEventsManager::instance.get()) hub->ActivateAdNotAvailable();
}

// The rewards manager forgets its holder after paying, so a second call for the same ad pays
// nothing unless someone has registered again.
void PayRewardHolder() {
  if (AdvertisementRewardsManager* rewards = AdvertisementRewardsManager::instance.get()) rewards->SuccessfullAdWatch();
}

// The log-only events all three full-screen formats share.
void LogSharedEvents(FullScreenAd* ad, Object* owner, const char* what) {
  // Each handler captures its own copy of the name, because it runs long after this function has
  // returned.
  const std::string name(what);
  ad->onAdPaid.Add(
      owner, [name](const AdValue& v) { LogInfo(Paid(name.c_str(), v)); }, owner);
  ad->onAdImpressionRecorded.Add(
      owner, [name] { LogInfo(name + " recorded an impression."); }, owner);
  ad->onAdClicked.Add(
      owner, [name] { LogInfo(name + " was clicked."); }, owner);
}

}  // namespace

void AdvertisementManager::Awake() { ClaimSingleton(instance, this); }

void AdvertisementManager::Start() {
  Ref<AdvertisementManager> self(this);
  // The first loads wait for this callback, so no full-screen ad is requested from Start before
  // the SDK has answered.
  MobileAds::Initialize([self](const InitializationStatus&) {
    AdvertisementManager* me = self.get();
    if (!me) return;
    me->LoadInterstitialAd();
    me->LoadRewardedAd();
    me->LoadRewardedInterstitialAd();
  });
}

// Loads still under way are not cancelled here. Their callbacks later find the weak reference
// empty and destroy the ad they bring.
void AdvertisementManager::OnDestroy() {
  DestroyAd();
  if (interstitialAd) interstitialAd->Destroy();
  if (rewardedAd) rewardedAd->Destroy();
  if (rewardedInterstitialAd) rewardedInterstitialAd->Destroy();
  interstitialAd = nullptr;
  rewardedAd = nullptr;
  rewardedInterstitialAd = nullptr;
}

// Any earlier banner is destroyed first, so the manager holds at most one. Handlers are attached
// here, before LoadAd sends a request, so the outcome of the first load is heard.
void AdvertisementManager::CreateBannerView() {
  LogInfo("Creating banner view");
  DestroyAd();
  bannerView = BannerView::Create(adBannerUnitId, AdSize::Banner, AdPosition::Bottom);
  ListenToAdEvents();
}

void AdvertisementManager::LoadAd() {
  // An existing banner is reused: a second LoadAd sends a new request on the same view, without
  // attaching the handlers again.
  if (!bannerView) CreateBannerView();
  LogInfo("Loading banner ad.");
  TraceAd("sdk.Banner.load", adBannerUnitId, "requested");
  bannerView->LoadAd(AdRequest{});
}

void AdvertisementManager::DestroyAd() {
  // Having no banner is a normal case: CreateBannerView and OnDestroy both call this without
  // checking first.
  if (!bannerView) return;
  LogInfo("Destroying banner view.");
  bannerView->Destroy();
  bannerView = nullptr;
}

void AdvertisementManager::ListenToAdEvents() {
  BannerView* banner = bannerView.get();
  if (!banner) return;
  // The handler is stored inside the banner, so capturing a shared pointer would make the banner
  // own itself and never be freed. The weak pointer avoids that cycle.
  std::weak_ptr<BannerView> weak = bannerView;
  banner->onBannerAdLoaded.Add(
      this,
      [weak] {
        if (auto b = weak.lock())
          LogInfo("Banner view loaded an ad with response : " + b->GetResponseInfo().ToString());
      },
      this);
  banner->onBannerAdLoadFailed.Add(
      this, [](const LoadAdError& e) { Log::Info("Banner view failed to load an ad with error : " + e.GetMessage()); },
      this);
  banner->onAdPaid.Add(
      this, [](const AdValue& v) { LogInfo(Paid("Banner view", v)); }, this);
  banner->onAdImpressionRecorded.Add(
      this, [] { LogInfo("Banner view recorded an impression."); }, this);
  banner->onAdClicked.Add(
      this, [] { LogInfo("Banner view was clicked."); }, this);
  banner->onAdFullScreenContentOpened.Add(
      this, [] { LogInfo("Banner view full screen content opened."); }, this);
  banner->onAdFullScreenContentClosed.Add(
      this, [] { LogInfo("Banner view full screen content closed."); }, this);
}

// The old ad goes before the new request is sent, so until an answer is accepted the slot is empty
// and ShowInterstitialAd reports "not ready". A failed load also leaves it empty until the next
// call.
void AdvertisementManager::LoadInterstitialAd() {
  if (interstitialAd) interstitialAd->Destroy();
  interstitialAd = nullptr;
  LogInfo("Loading the interstitial ad.");
  TraceAd("sdk.Interstitial.load", adInterstitialUnitId, "requested");
  // The number ties an answer to its request. If loads 1 and 2 overlap, the answer to load 1 finds
  // the counter at 2 and is discarded, even when it arrives last.
  const unsigned seq = ++interstitialLoads_;
  Ref<AdvertisementManager> self(this);
  InterstitialAd::Load(adInterstitialUnitId, AdRequest{},
                       [self, seq](std::shared_ptr<InterstitialAd> ad, std::optional<LoadAdError> error) {
                         AdvertisementManager* me = self.get();
                         if (!me || seq != me->interstitialLoads_) {
                           // Nobody else will take over a late ad, so it is destroyed here rather
                           // than just dropped. The manager may be gone at this point, so me must
                           // not be used in this branch.
                           if (ad) ad->Destroy();
                           return;
                         }
                         // A missing ad counts as a failure even without an error object; the log
                         // then says "no ad".
                         if (error || !ad) {
                           TraceAd("sdk.Interstitial.load", me->adInterstitialUnitId, "failed");
                           Log::Info("interstitial ad failed to load an ad with error : " +
                                    (error ? error->GetMessage() : std::string("no ad")));
                           return;
                         }
                         TraceAd("sdk.Interstitial.load", me->adInterstitialUnitId, "loaded");
                         LogInfo("Interstitial ad loaded with response : " + ad->GetResponseInfo().ToString());
                         // The member takes shared ownership; RegisterEventHandlers gets only a
                         // raw pointer and does not keep the ad alive.
                         me->interstitialAd = ad;
                         me->RegisterEventHandlers(ad.get());
                       });
}

// Follows the same steps as LoadInterstitialAd, with its own slot and counter, so loading one
// format never makes another format's answer stale.
void AdvertisementManager::LoadRewardedAd() {
  if (rewardedAd) rewardedAd->Destroy();
  rewardedAd = nullptr;
  LogInfo("Loading the rewarded ad.");
  TraceAd("sdk.Rewarded.load", adRewardedUnitId, "requested");
  const unsigned seq = ++rewardedLoads_;
  Ref<AdvertisementManager> self(this);
  RewardedAd::Load(adRewardedUnitId, AdRequest{},
                   [self, seq](std::shared_ptr<RewardedAd> ad, std::optional<LoadAdError> error) {
                     AdvertisementManager* me = self.get();
                     if (!me || seq != me->rewardedLoads_) {
                       if (ad) ad->Destroy();
                       return;
                     }
                     if (error || !ad) {
                       TraceAd("sdk.Rewarded.load", me->adRewardedUnitId, "failed");
                       Log::Info("Rewarded ad failed to load an ad with error : " +
                                (error ? error->GetMessage() : std::string("no ad")));
                       return;
                     }
                     TraceAd("sdk.Rewarded.load", me->adRewardedUnitId, "loaded");
                     LogInfo("Rewarded ad loaded with response : " + ad->GetResponseInfo().ToString());
                     me->rewardedAd = ad;
                     me->RegisterEventHandlers(ad.get());
                   });
}

void AdvertisementManager::LoadRewardedInterstitialAd() {
  if (rewardedInterstitialAd) rewardedInterstitialAd->Destroy();
  rewardedInterstitialAd = nullptr;
  LogInfo("Loading the rewarded interstitial ad.");
  TraceAd("sdk.RewardedInterstitial.load", adRewardedInterstitialUnitId, "requested");
  const unsigned seq = ++rewardedInterstitialLoads_;
  AdRequest request;
  // The keyword has to be added before Load is called with the request.
  request.AddKeyword(rewardedInterstitialKeyword);
  Ref<AdvertisementManager> self(this);
  RewardedInterstitialAd::Load(
      adRewardedInterstitialUnitId, request,
      [self, seq](std::shared_ptr<RewardedInterstitialAd> ad, std::optional<LoadAdError> error) {
        AdvertisementManager* me = self.get();
        if (!me || seq != me->rewardedInterstitialLoads_) {
          if (ad) ad->Destroy();
          return;
        }
        if (error || !ad) {
          TraceAd("sdk.RewardedInterstitial.load", me->adRewardedInterstitialUnitId, "failed");
          Log::Info("rewarded interstitial ad failed to load an ad with error : " +
                   (error ? error->GetMessage() : std::string("no ad")));
          return;
        }
        TraceAd("sdk.RewardedInterstitial.load", me->adRewardedInterstitialUnitId, "loaded");
        LogInfo("Rewarded interstitial ad loaded with response : " + ad->GetResponseInfo().ToString());
        me->rewardedInterstitialAd = ad;
        LogInfo("AdvertLoadedSuccessfully");
        me->RegisterEventHandlers(ad.get());
      });
}

void AdvertisementManager::ShowInterstitialAd() {
  // Holding an ad is not enough: the SDK can still refuse to show it, so CanShowAd is asked as
  // well.
  if (interstitialAd && interstitialAd->CanShowAd()) {
    TraceAd("sdk.Interstitial.show", adInterstitialUnitId, "shown");
    LogInfo("Showing interstitial ad.");
    interstitialAd->Show();
    return;
  }
  TraceAd("sdk.Interstitial.show", adInterstitialUnitId, "not ready");
  LogError("Interstitial ad is not ready yet.");
}

void AdvertisementManager::ShowRewardedAd() {
  if (!rewardedAd || !rewardedAd->CanShowAd()) {
    TraceAd("sdk.Rewarded.show", adRewardedUnitId, "not ready");
    return;
  }
  TraceAd("sdk.Rewarded.show", adRewardedUnitId, "shown");
  Ref<AdvertisementManager> self(this);
  // Payment happens only in this reward callback, not in the closed handler, so a video closed
  // without earning the reward pays nobody.
  rewardedAd->Show([self](const Reward& reward) {
    AdvertisementManager* me = self.get();
    if (!me) return;
    PayRewardHolder();
    MediationAds::ResumeGame();
    // The closed handler also calls LoadRewardedAd. When both run, the second call replaces the
    // first: an ad already stored is destroyed, and an answer still on its way is discarded by its
    // number.
    me->LoadRewardedAd();
    LogInfo("Rewarded ad rewarded the user. Type: " + reward.type + ", amount: " + Amount(reward.amount) + ".");
  });
}

// When no ad can be shown, no close or failure event will follow, so this branch resumes the game
// itself and then announces that no ad is available.
void AdvertisementManager::ShowRewardedInterstitialAd() {
  if (!rewardedInterstitialAd || !rewardedInterstitialAd->CanShowAd()) {
    TraceAd("sdk.RewardedInterstitial.show", adRewardedInterstitialUnitId, "not ready");
    MediationAds::ResumeGame();
    RaiseAdNotAvailable();
    LogInfo("Rewarded Interstitial Advertisement not available");
    return;
  }
  TraceAd("sdk.RewardedInterstitial.show", adRewardedInterstitialUnitId, "shown");
  Ref<AdvertisementManager> self(this);
  rewardedInterstitialAd->Show([self](const Reward& reward) {
    AdvertisementManager* me = self.get();
    if (!me) return;
    // Pays the registered holder before the game resumes and before the next ad is requested.
    PayRewardHolder();
    MediationAds::ResumeGame();
    me->LoadRewardedInterstitialAd();
    LogInfo("Rewarded interstitial ad rewarded the user. Type: " + reward.type +
            ", amount: " + Amount(reward.amount) + ".");
  });
}

// Handlers belong to one ad object, so they must be attached again for every newly loaded ad.
// Opening pauses the game; closing and failing both resume it and request a replacement, because a
// full-screen ad can be shown only once.
void AdvertisementManager::RegisterEventHandlers(InterstitialAd* ad) {
  LogSharedEvents(ad, this, "Interstitial ad");
  ad->onAdFullScreenContentOpened.Add(
      this,
      [] {
        MediationAds::PauseGame();
        LogInfo("Interstitial ad full screen content opened.");
      },
      this);
  ad->onAdFullScreenContentClosed.Add(
      this,
      [this] {
        MediationAds::ResumeGame();
        LoadInterstitialAd();
        LogInfo("Interstitial ad full screen content closed.");
      },
      this);
  // A show that fails still has to resume, since the game may have been paused before the ad was
  // asked for.
  ad->onAdFullScreenContentFailed.Add(
      this,
      [this](const AdError& e) {
        MediationAds::ResumeGame();
        LoadInterstitialAd();
        LogError("Interstitial ad failed to open full screen content with error : " + e.GetMessage());
      },
      this);
}

// Same pause, resume and reload pattern as the interstitial. Paying is left to the callback given
// to Show in ShowRewardedAd.
void AdvertisementManager::RegisterEventHandlers(RewardedAd* ad) {
  LogSharedEvents(ad, this, "Rewarded ad");
  ad->onAdFullScreenContentOpened.Add(
      this,
      [] {
        MediationAds::PauseGame();
        LogInfo("Rewarded ad full screen content opened.");
      },
      this);
  ad->onAdFullScreenContentClosed.Add(
      this,
      [this] {
        MediationAds::ResumeGame();
        LoadRewardedAd();
        LogInfo("Rewarded ad full screen content closed.");
      },
      this);
  ad->onAdFullScreenContentFailed.Add(
      this,
      [this](const AdError& e) {
        MediationAds::ResumeGame();
        LoadRewardedAd();
        LogError("Rewarded ad failed to open full screen content with error : " + e.GetMessage());
      },
      this);
}

// Unlike the other two, the rewarded interstitial does not pause when it opens.
void AdvertisementManager::RegisterEventHandlers(RewardedInterstitialAd* ad) {
  LogSharedEvents(ad, this, "Rewarded interstitial ad");
  ad->onAdFullScreenContentOpened.Add(
      this, [] { LogInfo("Rewarded interstitial ad full screen content opened."); }, this);
  // Resuming here does not depend on an earlier pause by this class: whoever offered the ad may
  // have paused the game.
  ad->onAdFullScreenContentClosed.Add(
      this,
      [this] {
        LogInfo("Rewarded interstitial ad full screen content closed.");
        MediationAds::ResumeGame();
        LoadRewardedInterstitialAd();
      },
      this);
  // Of the three formats, only this one announces a failed show as "not available", matching what
  // ShowRewardedInterstitialAd does when no ad is ready.
  ad->onAdFullScreenContentFailed.Add(
      this,
      [this](const AdError& e) {
        LogError("Rewarded interstitial ad failed to open full screen content with error : " + e.GetMessage());
        RaiseAdNotAvailable();
        MediationAds::ResumeGame();
        LoadRewardedInterstitialAd();
      },
      this);
}

}  // namespace fl
