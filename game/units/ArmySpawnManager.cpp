#include "game/units/ArmySpawnManager.h"

#include "engine/core/Singleton.h"

namespace fl {

void ArmySpawnManager::Awake() { ClaimSingleton(instance, this); }

// There are no allied units before the army is built: nothing to kill yet.
void ArmySpawnManager::KillAllAllies() {}

}  // namespace fl
