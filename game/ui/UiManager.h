#pragma once
// The older HUD holder: carries the fight button and the fight flag.
#include "engine/core/GameObject.h"

namespace fl {

class UiManager : public Behaviour {
 public:
  static inline Ref<UiManager> instance;

  // True while a fight of the older flow runs.
  bool fight = false;

 protected:
  void Awake() override;
};

}  // namespace fl
