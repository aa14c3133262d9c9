#pragma once
// Spins a glow about its own forward (z) axis at a steady angular speed.
#include "engine/core/GameObject.h"

namespace fl {

class GlowRotate : public Behaviour {
 public:
  float rotationSpeed = 10.0f;  // degrees per second of game time

 protected:
  void Update() override;
};

}  // namespace fl
