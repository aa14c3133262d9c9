#pragma once
// The loading overlay of the state machine: its animator's "ActivateLoadingScreen"
// trigger plays the cover animation while a scene change waits.
#include "engine/core/GameObject.h"

namespace fl {

class Animator;

class LoadingScreenNew : public Behaviour {
 public:
  static inline Ref<LoadingScreenNew> instance;

  Ref<Animator> loadingAnim;  // may be empty: TriggerLoading then does nothing

  void TriggerLoading();

 protected:
  void Awake() override;
};

}  // namespace fl
