#include "game/units/ai/EnemySoldierStateController.h"

#include "engine/core/Log.h"
#include "game/level/EnemyHolder.h"
#include "game/units/UnitShooting.h"

namespace fl {

void EnemySoldierStateController::Awake() {
  StateController::Awake();
  shootingScript = GetComponent<UnitShooting>();
}

// The enter actions of the start state run before the zone is known, so start
// states carry no target selection.
void EnemySoldierStateController::Start() {
  StateController::Start();
  enemyHolder = GetComponentInParent<EnemyHolder>();
}

void EnemySoldierStateController::Shoot() {
  Transform* target = currentTarget.get();
  if (!target) {
    Log::Info("No target to shoot for " + name());
    return;
  }
  if (UnitShooting* s = shootingScript.get()) s->Shoot(target);
}

void EnemySoldierStateController::GetTarget() {
  EnemyHolder* holder = enemyHolder.get();
  currentTarget = holder ? holder->ShareRandomUnit() : nullptr;
}

bool EnemySoldierStateController::HasTarget() {
  EnemyHolder* holder = enemyHolder.get();
  return holder && holder->IsTargetAvailable();
}

}  // namespace fl
