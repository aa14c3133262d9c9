/*
 * Hands first activation to the soldier controller, which runs the start state's enter actions
 * before it looks up the zone.
 */
#include "game/units/ai/EnemyTankStateController.h"

namespace fl {

void EnemyTankStateController::Start() { EnemySoldierStateController::Start(); }

}  // namespace fl
