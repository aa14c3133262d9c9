#pragma once
// The game's one way to the ad-mediation wrapper. A show the wrapper accepts pauses
// and mutes the game for as long as the ad covers it; its completion resumes the
// game first and then reaches the caller, unless the caller's object is gone by then.
// Every request and answer goes to the --trace stream as kind "ad".
#include <functional>
#include <string_view>

#include "engine/sdk/AdMediation.h"

namespace fl {

class Object;

class MediationAds {
 public:
  using Completion = std::function<void(bool success)>;

  static AdResult ShowInterstitial(Object* owner, Completion onComplete, std::string_view placement);
  static AdResult ShowRewarded(Object* owner, Completion onComplete, std::string_view placement);

  // Time scale 0 and sounds muted (GameManager); time scale alone without one.
  static void PauseGame();
  static void ResumeGame();
};

}  // namespace fl
