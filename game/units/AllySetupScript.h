#pragma once
// Tells which kind of allied unit a template is; no behaviour.
#include "engine/core/GameObject.h"
#include "game/units/UnitType.h"

namespace fl {

class AllySetupScript : public Behaviour {
 public:
  UnitType unitType = UnitType::FootSoldier;
};

}  // namespace fl
