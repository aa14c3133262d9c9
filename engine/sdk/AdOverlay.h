#pragma once
// The full-screen ad on screen, if any: a countdown, then a close button, and
// "reward earned" for the rewarded formats. The UI layer draws it from current()
// and forwards clicks; headless (or with SdkSettings::adsClose "self") it closes by
// itself when the countdown ends. Counts unscaled time: pausing the game does not
// stop an ad. At most one full-screen ad is on screen at a time.
#include <functional>
#include <string>

#include "engine/sdk/MobileAds.h"

namespace fl {

// What the UI draws for the ad on screen.
struct AdOverlayState {
  AdFormat format = AdFormat::Interstitial;
  std::string placement;      // may be empty
  float duration = 0;         // seconds the ad plays
  float secondsLeft = 0;      // counts down to 0
  bool closable = false;      // the close button is shown (the countdown has ended)
  bool rewarded = false;      // a rewarded format
  bool rewardEarned = false;  // rewarded and played to the end
};

// Static access to the ad on screen of the running engine.
class AdOverlay {
 public:
  // The ad on screen; nullptr when there is none.
  static const AdOverlayState* current();
  // The close button: closes a closable ad. False when there is none to close.
  static bool Close();
  // A click on the ad itself (counted by its SDK as a click).
  static bool Click();

  // For the stand-in SDKs: what the ad on screen reports back, each at most once.
  struct Hooks {
    std::function<void()> clicked;
    std::function<void()> rewardEarned;       // rewarded formats, when the countdown ends
    std::function<void(bool earned)> closed;  // when it leaves the screen
  };
  // Puts an ad on screen; false when another one is there.
  static bool Begin(AdFormat format, std::string placement, float duration, Hooks hooks);
  static bool busy() { return current() != nullptr; }
};

}  // namespace fl
