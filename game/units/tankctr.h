#pragma once
// Direct-steering allied tank controller. Only the part the tank factory talks to
// exists so far: the spot the tank drives to and waits at.
#include "engine/core/GameObject.h"
#include "game/units/UnitType.h"

namespace fl {

class tankctr : public Behaviour {
 public:
  Vector3 marchingPosition;  // world position of the tank's waiting spot
  UnitType unitType = UnitType::Tank;
};

}  // namespace fl
