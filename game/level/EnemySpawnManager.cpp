#include "game/level/EnemySpawnManager.h"

#include "engine/core/Singleton.h"

namespace fl {

void EnemySpawnManager::Awake() { ClaimSingleton(instance, this); }

void EnemySpawnManager::SetAllEnemiesShootingStatus(bool /*canShoot*/) {}

}  // namespace fl
