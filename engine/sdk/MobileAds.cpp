/*
 * Starts the ads SDK for the running engine and gives the ad formats their fill decision, response
 * record and paid value. The flags and counters live in a per-engine module, so they belong to one
 * engine's run. A load goes through DecideLoad, and a filled one then gets its record from
 * MakeResponseInfo. Initialize answers through SdkScheduler, and isInitialized turns true only
 * when that answer is delivered.
 */
#include "engine/sdk/MobileAds.h"

#include <cmath>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/sdk/AdSupport.h"
#include "engine/sdk/SdkScheduler.h"
#include "engine/sdk/SdkSettings.h"

namespace fl {

namespace {

// Per-engine state of the mobile ads SDK.
class MobileAdsModule : public EngineModule {
 public:
  bool initialized = false;
  bool initializing = false;
  // Loads that got as far as the fill-rate test, which uses this as the zero-based number of the
  // next load.
  uint64_t loadsDecided = 0;
  uint64_t responses = 0;
};

MobileAdsModule* Module() {
  Engine* e = Engine::TryGet();
  return e ? &e->GetModule<MobileAdsModule>() : nullptr;
}

}  // namespace

const char* AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Banner:
      return "Banner";
    case AdFormat::MediumRectangle:
      return "MediumRectangle";
    case AdFormat::Interstitial:
      return "Interstitial";
    case AdFormat::Rewarded:
      return "Rewarded";
    case AdFormat::RewardedInterstitial:
      return "RewardedInterstitial";
  }
  return "?";
}

std::string ResponseInfo::ToString() const {
  std::ostringstream os;
  os << "{ ResponseId: " << responseId << ", Network: " << networkName << ", AdUnitId: " << adUnitId << ", Keywords: [";
  for (size_t i = 0; i < keywords.size(); ++i) os << (i ? ", " : "") << keywords[i];
  os << "] }";
  return os.str();
}

std::string AdError::ToString() const { return "Code: " + std::to_string(code) + ", Message: " + message; }

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
  MobileAdsModule* m = Module();
  if (!m) return;
  // Even a zero delay goes through the scheduler, so onComplete does not run inside this call.
  const float delay = m->initialized ? 0.0f : SdkSettings::current().adsInitDelay;
  m->initializing = true;
  SdkScheduler::After(delay, [onComplete = std::move(onComplete)] {
    // Looked up again because the engine may have gone during the delay; then onComplete is not
    // called.
    MobileAdsModule* mod = Module();
    if (!mod) return;
    mod->initialized = true;
    mod->initializing = false;
    InitializationStatus status;
    status.adapters.emplace_back(SdkSettings::current().adNetwork, "Ready");
    if (onComplete) onComplete(status);
  });
}

bool MobileAds::isInitialized() {
  MobileAdsModule* m = Module();
  return m && m->initialized;
}

namespace ads {

// Spreads fills evenly instead of drawing at random: load n fills when the rounded-up total of n *
// rate grows. At rate 0.25 the total goes from 0 to 1 at load 0, stays 1 through load 3 and
// reaches 2 at load 4, so loads 0, 4, 8 fill. The counter advances at rates 0 and 1 too.
bool NextLoadFills(uint64_t& counter, double rate) {
  const double n = static_cast<double>(counter++);
  if (rate >= 1.0) return true;
  if (rate <= 0.0) return false;
  // Keeps a product that lands a hair above a whole number from being rounded up to the next one.
  const double eps = 1e-9;
  return std::ceil((n + 1) * rate - eps) > std::ceil(n * rate - eps);
}

std::optional<LoadAdError> DecideLoad(const std::string& adUnitId) {
  const SdkSettings& s = SdkSettings::current();
  LoadAdError e;
  if (adUnitId.empty()) {
    e.code = 1;
    e.message = "Invalid request: the ad unit id is empty.";
    return e;
  }
  if (s.noNetwork) {
    e.code = 2;
    e.message = "Network error: the device is offline.";
    return e;
  }
  if (!s.adsEnabled) {
    e.code = 3;
    e.message = "No fill: ads are turned off.";
    return e;
  }
  MobileAdsModule* m = Module();
  if (!m) {
    e.code = 0;
    e.message = "Internal error: the ads SDK is not running.";
    return e;
  }
  // Comes last, so loads refused for the reasons above do not use up a place in the fill pattern.
  if (!NextLoadFills(m->loadsDecided, s.adsFill)) {
    e.code = 3;
    e.message = "No fill.";
    return e;
  }
  return std::nullopt;
}

ResponseInfo MakeResponseInfo(const std::string& adUnitId, const AdRequest& request) {
  ResponseInfo info;
  MobileAdsModule* m = Module();
  // Served ids start at resp-1; resp-0 appears only when no engine is running.
  info.responseId = "resp-" + std::to_string(m ? ++m->responses : 0);
  info.networkName = SdkSettings::current().adNetwork;
  info.adUnitId = adUnitId;
  info.keywords = request.keywords;
  return info;
}

AdValue PaidValue() {
  AdValue v;
  // Converts to millionths, rounding to the nearest: 0.0125 becomes 12500.
  v.value = static_cast<int64_t>(std::llround(SdkSettings::current().adRevenue * 1e6));
  v.currencyCode = "USD";
  v.precision = AdValue::Precision::Estimated;
  return v;
}

}  // namespace ads

}  // namespace fl
