#pragma once
// The loading overlay of the state machine: its animator's "ActivateLoadingScreen"
// trigger plays the cover animation while a scene change waits.
#include "engine/core/GameObject.h"

namespace fl {

class Animator;
class Graphic;

class LoadingScreenNew : public Behaviour {
 public:
  static inline Ref<LoadingScreenNew> instance;

  Ref<Animator> loadingAnim;  // may be empty: TriggerLoading then does nothing
  // The curtain's graphic: it catches touches from the trigger until the scene
  // change is made, so nothing of the screen going away is pressed, and lets them
  // through from then on, while it still fades. May be empty.
  Ref<Graphic> touchBlocker;

  void TriggerLoading();
  // The scene change has been asked for: touches go to the new screen.
  void ReleaseTouches();

 protected:
  void Awake() override;
};

}  // namespace fl
