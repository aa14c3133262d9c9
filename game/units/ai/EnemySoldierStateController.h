#pragma once
// State controller of an enemy soldier: picks its targets among the allies inside its zone.
#include "game/units/ai/StateController.h"

namespace fl {

class EnemyHolder;
class UnitShooting;

class EnemySoldierStateController : public StateController {
 public:
  Ref<UnitShooting> shootingScript;  // looked up on creation
  Ref<EnemyHolder> enemyHolder;      // nearest zone among the ancestors, found on first activation

  void Shoot() override;
  void GetTarget() override;
  bool HasTarget() override;

 protected:
  void Awake() override;
  void Start() override;
};

}  // namespace fl
