#pragma once
// Places the enemy pattern of each activated tile, keeps the living zones and
// enemies, counts kills, reports fallen zones and the cleared tile, and answers
// the allies' nearest-enemy queries.
#include <unordered_map>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/GameObject.h"

namespace fl {

struct Prefab;

class EnemySpawnManager : public Behaviour {
 public:
  static inline Ref<EnemySpawnManager> instance;

  // Enemy unit template of each UnitType, at the index of that type: soldier, tank, big soldier.
  std::vector<const Prefab*> enemyTypes;
  // Every pattern, each carrying EnemySpawnPattern; a city's `pattern` indexes this list.
  std::vector<const Prefab*> EnemySpawnPatterns;
  std::vector<Ref<Transform>> spawnedEnemyZones;  // living zones of the current tile, registration order
  std::vector<Ref<Transform>> spawnedEnemies;     // living enemies of the current tile, creation order
  std::vector<const Prefab*> validPatterns;       // patterns allowed at the current level; rebuilt per spawn
  int enemiesKilled = 0;                          // kills in this gameplay scene, all tiles
  int totalEnemyZonesThisTile = 0;                // zones the current tile started with
  // Multiplies the full health of each enemy as it is registered (the level's
  // enemyHealthScale); > 0. Scaled health is rounded and never drops below 1.
  float enemyHealthScale = 1.0f;
  Callback<Transform*> onEnemyZoneDestroyed{"onEnemyZoneDestroyed"};
  Callback<Transform*> onEnemyKill{"onEnemyKill"};
  Callback<> onTileWon{"onTileWon"};

  // Places a pattern under `spawnPoint`: the fixed `patternIndex`, or a random valid one for -1.
  void SpawnEnemyLevel(Transform* spawnPoint, int patternIndex);
  void AddSpawnedEnemyZoneToList(Transform* zone);
  // Registers a placed enemy and gives it the level's health (enemyHealthScale).
  void AddSpawnedEnemyToList(Transform* enemy);
  void EnemyKilled(Transform* enemy);
  void EnemyZoneDestroyed(Transform* zone);
  bool IsAllEnemiesDead() const;
  const Prefab* ShareEnemy(int index) const;  // null when out of range
  // Centre of the nearest living zone (ties keep the earlier one); zero when none.
  Vector3 ShareNearestEnemyZone(Vector3 position) const;
  // A random living enemy of the nearest zone; null when there is no zone or it is empty.
  Transform* ShareNearestEnemy(Vector3 position) const;
  float ShareCurrentTileCompletePercentage() const;  // 0..1; 1 when no zone is left
  int ShareNumberOfEnemiesKilled() const { return enemiesKilled; }

  // Lets every living enemy shoot, or stops them all (game over).
  void SetAllEnemiesShootingStatus(bool canShoot);

  // Tuning of all living enemies; no game flow calls them. Floats are truncated to int.
  Routine SetEnemyHealth();
  void SetHalfHealthForAllEnemies();
  void SetAllEnemiesHealth(float health);
  void SetEnemiesSoldierHealth(float health);
  void SetEnemiesTankHealth(float health);
  void SetEnemiesBSoldierHealth(float health);
  void SetEnemySoldierDamage(float damage);
  void SetEnemyTankDamage(float damage);
  void SetEnemyBSoldierDamage(float damage);

 protected:
  void Awake() override;

 private:
  Transform* NearestZone(Vector3 position) const;
  void SetHealthOf(int unitType, float health);  // unitType -1 = every kind
  void SetDamageOf(int unitType, float damage);
  std::unordered_map<const Prefab*, int> unlockLevels_;  // unlockLevel per pattern, read once
};

}  // namespace fl
