#pragma once
// State controller of an enemy tank: behaves as an enemy soldier controller.
#include "game/units/ai/EnemySoldierStateController.h"

namespace fl {

class EnemyTankStateController : public EnemySoldierStateController {
 protected:
  void Start() override;
};

}  // namespace fl
