#pragma once
// Removes its own object a set time after it first becomes active (bursts, bodies, scorch marks).
#include "engine/core/GameObject.h"

namespace fl {

class DestroyAfterTime : public Behaviour {
 public:
  float destroyTime = 2.0f;  // seconds of game time

 protected:
  void Awake() override { Destroy(gameObject(), destroyTime); }
};

}  // namespace fl
