/*
 * Fires through the UnitShooting on the same object at whatever currentTarget holds when Shoot is
 * called; without a target it only logs.
 */
#include "game/units/ai/SoldierStateController.h"

#include "engine/core/Log.h"
#include "game/units/UnitShooting.h"

namespace fl {

void SoldierStateController::Awake() {
  StateController::Awake();
  shootingScript = GetComponent<UnitShooting>();
}

void SoldierStateController::Shoot() {
  Transform* target = currentTarget.get();
  if (!target) {
    Log::Info("No target to shoot for " + name());
    return;
  }
  if (UnitShooting* s = shootingScript.get()) s->Shoot(target);
}

// Reads the target already held, whereas the enemy soldier controller asks its zone whether one is
// available.
bool SoldierStateController::HasTarget() { return static_cast<bool>(currentTarget); }

}  // namespace fl
