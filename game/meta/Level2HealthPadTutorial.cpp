/*
 * Overrides the fight-end handler so that the inherited hint leaves the collider untouched.
 */
#include "game/meta/Level2HealthPadTutorial.h"

namespace fl {

void Level2HealthPadTutorial::ShowGunBuildingTutorial() { ShowHint(false); }

}  // namespace fl
