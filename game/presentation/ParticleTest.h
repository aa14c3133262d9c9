#pragma once
// Spins an object about its own up (y) axis at a steady angular speed.
#include "engine/core/GameObject.h"

namespace fl {

class ParticleTest : public Behaviour {
 public:
  float rotationSpeed = 10.0f;  // degrees per second of game time

 protected:
  void Update() override;
};

}  // namespace fl
