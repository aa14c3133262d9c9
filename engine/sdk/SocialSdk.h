#pragma once
// The social-network SDK stand-in: initialisation only. It completes on the main
// thread SdkSettings::sdkDelay later.
#include <functional>

namespace fl {

// Static access to the social SDK of the running engine.
class SocialSdk {
 public:
  // `onInitComplete` runs once initialised (next frame when it already is).
  static void Init(std::function<void()> onInitComplete = {});
  static bool IsInitialized();
};

}  // namespace fl
