#pragma once
// Outcomes of the SDK stand-ins (ads, consent, review, analytics, network), so that
// every path can be driven: `settings.json` in the data directory, then command-line
// flags. Every field, its JSON key and its flag are listed in docs/sdk-settings.md.
// Process-wide configuration (like the data directory): read by the stand-ins when
// they act, so a change takes effect at their next request.
#include <string>
#include <string_view>
#include <vector>

namespace fl {

// Every configurable outcome, with its default.
struct SdkSettings {
  // Device and network.
  bool noNetwork = false;             // every service behaves as offline; reachability says none
  std::string reachability = "auto";  // "auto" (the machine's interfaces), "none", "carrier", "lan"
  std::string urlHandler;  // program that opens web addresses; empty: xdg-open in a window, log only headless

  // Ads (mediation wrapper and mobile ads SDK).
  bool adsEnabled = true;              // false: the wrapper answers "ads turned off", loads fail
  double adsFill = 1.0;                // share of ad loads that fill, 0 … 1 (spread evenly, no randomness)
  float adsInitDelay = 0.5f;           // seconds (unscaled) until the SDKs report initialised
  bool adsNeverReady = false;          // the mediation wrapper never reports ready
  float adsLoadDelay = 1.0f;           // seconds (unscaled) an ad load takes
  float adDuration = 5.0f;             // seconds (unscaled) a full-screen ad plays
  float interstitialCooldown = 30.0f;  // minimum seconds (unscaled) between wrapper interstitials
  bool adsShowFail = false;            // full-screen ads fail to open
  bool adsCloseEarly = false;          // the viewer closes full-screen ads half way (no reward)
  bool adsClick = false;               // the viewer clicks every ad once
  std::string adsClose = "auto";       // "auto": ends by itself headless, waits for the close button in a window;
                                       // "self": always ends by itself; "click": always waits for the close button
  double adRevenue = 0.0025;           // USD paid per impression, 0 … 1000
  std::string adNetwork = "StandInNetwork";  // network name in revenue records

  // User consent.
  std::string consentRegion = "other";    // "eea" (consent required) or "other"
  std::string consentStatus = "unknown";  // stored decision: "unknown", "obtained", "not-required"
  std::string consentUpdateError;         // non-empty: the consent update fails with this message
  std::string consentFormError;           // non-empty: the consent form fails with this message
  float consentFormSeconds = 1.0f;        // seconds (unscaled) until a headless form answers

  // In-app review.
  bool reviewFail = false;        // the review flow request fails
  bool reviewLaunchFail = false;  // launching the review flow fails

  // Analytics SDK.
  std::string analyticsDependencies = "available";  // answer of the dependency check (see DependencyStatus)
  std::string messagingToken = "flagline-local-token";

  float sdkDelay = 0.2f;  // seconds (unscaled) the consent, review, social and messaging answers take

  // The game's service accounts. Strings here never hold '"', '\\' or control
  // characters (refused when read), so they can be placed in request texts as they are.
  std::string adBannerUnitId = "flagline-sdk-banner";  // ad units of the game's own ads SDK driver
  std::string adInterstitialUnitId = "flagline-sdk-interstitial";
  std::string adRewardedUnitId = "flagline-sdk-rewarded";
  std::string adRewardedInterstitialUnitId = "flagline-sdk-rewarded-interstitial";
  std::string adTargetingKeyword = "flagline-game";  // keyword of rewarded-interstitial requests
  std::string adPlatform = "FlaglineMediation";      // "ad_platform" of revenue events
  std::string versionUrl;             // version service address; empty: no version check
  std::string appCode = "Tv004";      // the app's code at the version service
  std::string securityKey;            // the app's key at the version service; never logged
  int versionType = 1;                // request type of the version check
  std::string appLink;                // the app's store page
  std::vector<std::string> links;     // web links of the main menu, in order

  // The settings in force.
  static SdkSettings& current();
  // Back to the defaults above.
  static void Reset();
  // Reads `settings.json` in `dataDir` over the current settings. A missing file is
  // fine; a malformed one leaves the settings unchanged and returns false with a
  // message naming the file, the key and the problem.
  static bool Load(const std::string& dataDir, std::string* error = nullptr);
  // Applies the flags it knows (see docs/sdk-settings.md) and skips every other
  // argument. False with a message when one of its flags has a bad value.
  static bool ApplyCommandLine(int argc, const char* const* argv, std::string* error = nullptr);
  // What a command-line flag is to the stand-ins: -1 not theirs, 0 a switch, 1 a
  // flag followed by a value (so a caller can pass on exactly their arguments).
  static int FlagArity(std::string_view flag);
};

}  // namespace fl
