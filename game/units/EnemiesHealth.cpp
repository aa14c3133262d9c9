#include "game/units/EnemiesHealth.h"

namespace fl {

// Enemy bookkeeping goes through the unit-dead callback the zone subscribes to.
void EnemiesHealth::ReduceUnitFromLists() {}

}  // namespace fl
