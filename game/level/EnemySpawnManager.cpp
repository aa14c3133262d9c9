#include "game/level/EnemySpawnManager.h"

#include "engine/core/Singleton.h"

namespace fl {

void EnemySpawnManager::Awake() { ClaimSingleton(instance, this); }

// No zones exist before the level row is built: there is nobody to stop yet.
void EnemySpawnManager::SetAllEnemiesShootingStatus(bool /*canShoot*/) {}

}  // namespace fl
