#pragma once
// The mobile ads SDK stand-in: initialisation, and the records its ads hand out.
// The ad formats are BannerView, InterstitialAd, RewardedAd and RewardedInterstitialAd.
// Loads answer after SdkSettings::adsLoadDelay seconds of unscaled time; whether
// they fill follows SdkSettings (fill rate, network, ads switch). Every answer and
// event arrives on the main thread in a later frame, once per occurrence.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fl {

// The ad formats of the SDKs.
enum class AdFormat { Banner, MediumRectangle, Interstitial, Rewarded, RewardedInterstitial };
const char* AdFormatName(AdFormat format);  // "Banner", "MediumRectangle", "Interstitial", ...

// What to ask for; targeting keywords travel with the request.
struct AdRequest {
  std::vector<std::string> keywords;
  AdRequest& AddKeyword(std::string keyword) {
    keywords.push_back(std::move(keyword));
    return *this;
  }
};

// Who served an ad.
struct ResponseInfo {
  std::string responseId;   // unique per served ad
  std::string networkName;  // SdkSettings::adNetwork
  std::string adUnitId;
  std::vector<std::string> keywords;  // of the request that was served
  std::string ToString() const;
};

// Money paid for one impression.
struct AdValue {
  enum class Precision { Unknown, Estimated, PublisherProvided, Precise };
  int64_t value = 0;  // in millionths of the currency unit
  std::string currencyCode = "USD";
  Precision precision = Precision::Estimated;
};

// An SDK error: why an ad could not be loaded or shown.
struct AdError {
  int code = 0;
  std::string message;
  std::string domain = "flagline.ads";
  const std::string& GetMessage() const { return message; }
  std::string ToString() const;  // "Code: 3, Message: No fill."
};

// Why a load gave no ad. Codes: 0 internal error, 1 invalid request, 2 network
// error, 3 no fill.
struct LoadAdError : AdError {};

// Paid to the viewer of a rewarded format.
struct Reward {
  std::string type = "coins";
  double amount = 1;
};

// What initialisation reports.
struct InitializationStatus {
  std::vector<std::pair<std::string, std::string>> adapters;  // adapter name, state description
};

// Static access to the SDK of the running engine.
class MobileAds {
 public:
  // Initialises the SDK; `onComplete` runs on the main thread once it is ready
  // (SdkSettings::adsInitDelay later; next frame when already initialised).
  static void Initialize(std::function<void(const InitializationStatus&)> onComplete);
  static bool isInitialized();
};

}  // namespace fl
