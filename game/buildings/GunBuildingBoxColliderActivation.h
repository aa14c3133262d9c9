#pragma once
// Switches on the box collider of its object whenever it is enabled, except on
// the first level (index 0), where the collider keeps its scene setting and the
// tutorial decides when the gun building can be paid.
#include "engine/core/GameObject.h"

namespace fl {

class GunBuildingBoxColliderActivation : public Behaviour {
 protected:
  void OnEnable() override;
};

}  // namespace fl
