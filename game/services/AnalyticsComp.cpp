/*
 * Forwards revenue events from the ad mediation layer to the analytics SDK. The first copy to
 * start claims the class-wide flag, launches the dependency check as a coroutine and subscribes
 * one handler to four ad formats. From then on each paid impression reaches LogAdPurchase, which
 * filters it and logs one event.
 */
#include "game/services/AnalyticsComp.h"

#include "engine/core/Log.h"
#include "engine/sdk/AdMediation.h"
#include "engine/sdk/AnalyticsSdk.h"
#include "engine/sdk/SdkSettings.h"

namespace fl {

void AnalyticsComp::Start() {
  if (bInitialized) return;
  LogInfo("[MyLog] Starting analytics");
  StartCoroutine(Initialise());
  // Set without waiting for the coroutine: it marks that a copy has claimed the subscriptions, not
  // that the dependency check has finished.
  bInitialized = true;
  LogInfo("[MyLog] subscribed to required events");
  AdMediation::onInterstitialRevenuePaid().Add(this, &AnalyticsComp::LogAdPurchase);
  AdMediation::onRewardedRevenuePaid().Add(this, &AnalyticsComp::LogAdPurchase);
  AdMediation::onBannerRevenuePaid().Add(this, &AnalyticsComp::LogAdPurchase);
  AdMediation::onMRecRevenuePaid().Add(this, &AnalyticsComp::LogAdPurchase);
}

// Each Remove mirrors an Add in Start with the same object and method; a format added there needs
// its counterpart here.
void AnalyticsComp::OnDestroy() {
  LogInfo("[MyLog] Unsubscribed from events");
  AdMediation::onInterstitialRevenuePaid().Remove(this, &AnalyticsComp::LogAdPurchase);
  AdMediation::onRewardedRevenuePaid().Remove(this, &AnalyticsComp::LogAdPurchase);
  AdMediation::onBannerRevenuePaid().Remove(this, &AnalyticsComp::LogAdPurchase);
  AdMediation::onMRecRevenuePaid().Remove(this, &AnalyticsComp::LogAdPurchase);
}

Routine AnalyticsComp::Initialise() {
  // Suspends until the frame ends, so Start has finished subscribing before the dependency check
  // begins.
  co_await WaitForEndOfFrame{};
  // The answer is taken where it arrives (a worker thread): it only calls the SDK and the log.
  AnalyticsSdk::CheckAndFixDependenciesAsync().ContinueWith([](const DependencyTask& task) {
    if (task.result() == DependencyStatus::Available) {
      AnalyticsApp::DefaultInstance();
      AnalyticsSdk::SetAnalyticsCollectionEnabled(true);
    } else {
      Log::Error(std::string("[MyLog] Could not resolve all analytics dependencies: ") +
                 DependencyStatusName(task.result()));
    }
  });
}

void AnalyticsComp::LogAdPurchase(const std::string& /*adUnitIdentifier*/, const AdInfo& adInfo) {
  LogInfo("[MyLog] Inside LogADPurchase");
  // Written as a negated comparison so that NaN is rejected together with zero and negative
  // revenue; "revenue <= 0" would let NaN through.
  if (!(adInfo.revenue > 0) || !bInitialized) return;
  // The unit name comes from adInfo rather than from the unused first parameter, and the currency
  // is always sent as USD.
  AnalyticsSdk::LogEvent("ad_impression", AnalyticsParams{{"ad_platform", SdkSettings::current().adPlatform},
                                                          {"ad_source", adInfo.networkName},
                                                          {"ad_unit_name", adInfo.adUnitIdentifier},
                                                          {"ad_format", adInfo.format},
                                                          {"value", adInfo.revenue},
                                                          {"currency", "USD"}});
}

}  // namespace fl
