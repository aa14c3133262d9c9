#pragma once
// The ad prompt over a paused level: Watch plays a rewarded video for the holder
// that opened the prompt, No gives the reward up. Either way the prompt hides.
#include "engine/core/GameObject.h"

namespace fl {

class AdvertisementUIScript : public Behaviour {
 public:
  static constexpr const char* kPlacement = "In_Game_Reward";

  void YesButtonFunction();
  void NoButtonFunction();
  // Completion of the rewarded video: pays the holder when watched; always resumes.
  void OnFinishAds(bool success);
};

}  // namespace fl
