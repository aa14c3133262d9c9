#pragma once
// Spins the gun building's sign model about its own up axis.
#include "engine/core/GameObject.h"

namespace fl {

class GunBuildingModelRotation : public Behaviour {
 public:
  float rotationSpeed = 5.0f;  // degrees per second of game time

 protected:
  void Update() override;
};

}  // namespace fl
