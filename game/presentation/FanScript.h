#pragma once
// Spins its object about its own forward (z) axis: rotors, fans.
#include "engine/core/GameObject.h"

namespace fl {

class FanScript : public Behaviour {
 public:
  float rotationSpeed = 10.0f;  // degrees per second of game time

 protected:
  void Update() override;
};

}  // namespace fl
