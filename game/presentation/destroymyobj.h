#pragma once
// Removes its own object 2 seconds after it first becomes active.
#include "engine/core/GameObject.h"

namespace fl {

class destroymyobj : public Behaviour {
 public:
  static constexpr float kDelay = 2.0f;  // seconds of game time

 protected:
  void Awake() override { Destroy(gameObject(), kDelay); }
};

}  // namespace fl
