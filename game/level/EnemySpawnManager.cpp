/*
 * Places enemy patterns and keeps the shared lists of living zones and enemies that the other
 * queries read. SpawnEnemyLevel picks a pattern and instantiates it; its EnemyHolder zones then
 * register themselves and their enemies, which are scaled to the level's health on the way in. A
 * death goes through EnemyKilled to the zones, and an emptied zone answers with
 * EnemyZoneDestroyed, which raises onTileWon once both lists are empty. Nearest-enemy queries pick
 * a zone first and then ask it for an enemy.
 */
#include "game/level/EnemySpawnManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/Singleton.h"
#include "game/core/LevelLoadManager.h"
#include "game/level/EnemyHolder.h"
#include "game/level/EnemySpawnPattern.h"
#include "game/player/healthctr.h"
#include "game/units/AlliesHealth.h"
#include "game/units/UnitShooting.h"
#include "game/units/ai/StateController.h"

namespace fl {

namespace {

int CurrentLevelIndex() { return LevelLoadManager::instance ? LevelLoadManager::instance->currentLevelIndex : 0; }

// The unlock level a pattern template carries. Templates are builders, so the
// template is built once under an inactive holder (nothing wakes up) and read.
int UnlockLevelOf(const Prefab* pattern) {
  GameObject* holder = GameObject::Create("PatternProbe");
  holder->SetActive(false);
  // The copy hangs under the inactive holder, so destroying the holder removes both before any of
  // it takes part in the scene.
  GameObject* copy = Instantiate(pattern, holder->transform());
  const EnemySpawnPattern* marker = copy ? copy->GetComponent<EnemySpawnPattern>() : nullptr;
  // A pattern without a marker counts as level 0, unlocked from the start.
  const int level = marker ? marker->unlockLevel : 0;
  DestroyImmediate(holder);
  return level;
}

template <class T>
void EraseRef(std::vector<Ref<T>>& list, const T* item) {
  auto it = std::find_if(list.begin(), list.end(), [item](const Ref<T>& r) { return r.get() == item; });
  if (it != list.end()) list.erase(it);
}

}  // namespace

void EnemySpawnManager::Awake() { ClaimSingleton(instance, this); }

void EnemySpawnManager::SpawnEnemyLevel(Transform* spawnPoint, int patternIndex) {
  const int level = CurrentLevelIndex();
  validPatterns.clear();
  for (const Prefab* p : EnemySpawnPatterns) {
    if (!p) continue;
    auto it = unlockLevels_.find(p);
    // Building a template just to read one number is costly, so the result is kept per pattern and
    // later spawns only look it up.
    if (it == unlockLevels_.end()) it = unlockLevels_.emplace(p, UnlockLevelOf(p)).first;
    if (it->second <= level) validPatterns.push_back(p);
  }
  const Prefab* chosen = nullptr;
  if (patternIndex == -1) {
    if (validPatterns.empty()) {
      LogError("No enemy pattern is unlocked at level index " + std::to_string(level));
      return;
    }
    // Equal odds for each unlocked entry; a pattern listed twice in EnemySpawnPatterns is twice as
    // likely.
    chosen = validPatterns[static_cast<size_t>(Random::Range(0, static_cast<int>(validPatterns.size())))];
  } else if (patternIndex >= 0 && patternIndex < static_cast<int>(EnemySpawnPatterns.size())) {
    // A fixed index points into the full list, not validPatterns, and ignores the unlock level. An
    // empty slot there ends the call quietly below.
    chosen = EnemySpawnPatterns[static_cast<size_t>(patternIndex)];
  } else {
    LogError("Enemy pattern index " + std::to_string(patternIndex) + " is outside the pattern list");
    return;
  }
  if (!chosen) return;
  Instantiate(chosen, spawnPoint);
  // Counts the zones registered so far. Zones that register later, from EnemyHolder::Start,
  // refresh the total through AddSpawnedEnemyZoneToList.
  totalEnemyZonesThisTile = static_cast<int>(spawnedEnemyZones.size());
}

void EnemySpawnManager::AddSpawnedEnemyZoneToList(Transform* zone) {
  spawnedEnemyZones.emplace_back(zone);
  totalEnemyZonesThisTile = static_cast<int>(spawnedEnemyZones.size());
}

void EnemySpawnManager::AddSpawnedEnemyToList(Transform* enemy) {
  if (!enemy) return;
  spawnedEnemies.emplace_back(enemy);
  // At scale 1 the template's health values stay exactly as they were built.
  if (enemyHealthScale == 1.0f) return;
  const auto scaled = [this](int health) {
    // Rounds to nearest, halves upwards: 25 at scale 0.5 gives 12.5 and so 13. A health of 3 at
    // scale 0.1 would round to 0 and is lifted to 1.
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(health) * enemyHealthScale)));
  };
  // Asset-AI enemies keep their hit points in AlliesHealth, direct-steering ones in healthctr.
  if (auto* h = enemy->GetComponent<AlliesHealth>()) {
    h->maxHealth = scaled(h->maxHealth);
    // Current health is refilled to the new maximum, so registration must come before any damage.
    h->currentHealth = h->maxHealth;
  }
  if (auto* h = enemy->GetComponent<healthctr>()) {
    h->maxHealth = scaled(h->maxHealth);
    h->health = h->maxHealth;
  }
}

void EnemySpawnManager::EnemyKilled(Transform* enemy) {
  // The enemy leaves the list before the broadcast. Within that call the last zone may ask
  // IsAllEnemiesDead, which would still see the enemy if the order were reversed, and the tile
  // would not count as won.
  EraseRef(spawnedEnemies, enemy);
  ++enemiesKilled;
  onEnemyKill.Invoke(enemy);
}

void EnemySpawnManager::EnemyZoneDestroyed(Transform* zone) {
  // An emptied zone can report more than once. The erase then finds nothing, but the events still
  // go out, so subscribers must cope with a repeat.
  EraseRef(spawnedEnemyZones, zone);
  onEnemyZoneDestroyed.Invoke(zone);
  if (IsAllEnemiesDead()) onTileWon.Invoke();
}

// Both lists must be empty: a zone can still be listed when its enemies are gone, until it reports
// itself.
bool EnemySpawnManager::IsAllEnemiesDead() const { return spawnedEnemies.empty() && spawnedEnemyZones.empty(); }

const Prefab* EnemySpawnManager::ShareEnemy(int index) const {
  // An index inside the list can still give null where no template is set for that kind.
  if (index < 0 || index >= static_cast<int>(enemyTypes.size())) return nullptr;
  return enemyTypes[static_cast<size_t>(index)];
}

// Ties keep the zone registered first: only a strictly smaller distance wins.
Transform* EnemySpawnManager::NearestZone(Vector3 position) const {
  Transform* best = nullptr;
  float bestDistance = 0;
  for (const Ref<Transform>& z : spawnedEnemyZones) {
    Transform* zone = z.get();
    if (!zone) continue;
    const float d = Vector3::Distance(zone->position(), position);
    // The first live zone is taken whatever its distance, so the initial 0 is not compared. For
    // distances 12, 8 and 8 the second zone wins.
    if (!best || d < bestDistance) {
      best = zone;
      bestDistance = d;
    }
  }
  return best;
}

Vector3 EnemySpawnManager::ShareNearestEnemyZone(Vector3 position) const {
  Transform* zone = NearestZone(position);
  if (!zone) return Vector3::zero();
  const Vector3 p = zone->position();
  LogInfo("Nearest enemy zone " + zone->name() + " at " + std::to_string(p.x) + ", " + std::to_string(p.z));
  return p;
}

Transform* EnemySpawnManager::ShareNearestEnemy(Vector3 position) const {
  Transform* zone = NearestZone(position);
  if (!zone) return nullptr;
  // Asks the nearest zone only; if it has no enemy to give, farther zones are not tried.
  EnemyHolder* holder = zone->GetComponent<EnemyHolder>();
  return holder ? holder->ShareRandomTarget() : nullptr;
}

float EnemySpawnManager::ShareCurrentTileCompletePercentage() const {
  const int living = static_cast<int>(spawnedEnemyZones.size());
  const int total = totalEnemyZonesThisTile;
  // With 3 zones at the start and 1 left, the share is (3 - 1) / 3, about 0.67. A total of 0 skips
  // the division and counts as complete.
  const float share = total > 0 ? static_cast<float>(total - living) / static_cast<float>(total) : 1.0f;
  LogInfo("Tile complete: " + std::to_string(share));
  return living == 0 ? 1.0f : share;
}

void EnemySpawnManager::SetAllEnemiesShootingStatus(bool canShoot) {
  // Reaches only enemies driven by a StateController that are listed now; ones registered later
  // keep their own setting.
  for (const Ref<Transform>& e : spawnedEnemies)
    if (e)
      if (auto* sc = e->GetComponent<StateController>()) sc->canShoot = canShoot;
}

Routine EnemySpawnManager::SetEnemyHealth() {
  co_await WaitForSeconds{2.0f};
  // The level is checked after the wait, and the halving covers whichever enemies are registered
  // by then.
  if (CurrentLevelIndex() == 0) SetHalfHealthForAllEnemies();
}

void EnemySpawnManager::SetHalfHealthForAllEnemies() {
  for (const Ref<Transform>& e : spawnedEnemies)
    if (e)
      if (auto* h = e->GetComponent<AlliesHealth>()) h->currentHealth = h->maxHealth / 2;
}

void EnemySpawnManager::SetHealthOf(int unitType, float health) {
  for (const Ref<Transform>& e : spawnedEnemies) {
    if (!e) continue;
    auto* h = e->GetComponent<AlliesHealth>();
    // A negative unitType switches the kind filter off. Enemies without AlliesHealth are skipped
    // in either case.
    if (!h || (unitType >= 0 && static_cast<int>(h->unitType) != unitType)) continue;
    h->maxHealth = static_cast<int>(health);
    h->currentHealth = h->maxHealth;
  }
}

void EnemySpawnManager::SetDamageOf(int unitType, float damage) {
  for (const Ref<Transform>& e : spawnedEnemies) {
    if (!e) continue;
    auto* h = e->GetComponent<AlliesHealth>();
    auto* s = e->GetComponent<UnitShooting>();
    // The kind is read from AlliesHealth and the damage written to UnitShooting, so an enemy needs
    // both. There is no every-kind value here, unlike in SetHealthOf.
    if (!h || !s || static_cast<int>(h->unitType) != unitType) continue;
    s->bulletDamage = static_cast<int>(damage);
  }
}

void EnemySpawnManager::SetAllEnemiesHealth(float health) { SetHealthOf(-1, health); }
// The kind numbers follow the order of enemyTypes: 0 soldier, 1 tank, 2 big soldier.
void EnemySpawnManager::SetEnemiesSoldierHealth(float health) { SetHealthOf(0, health); }
void EnemySpawnManager::SetEnemiesTankHealth(float health) { SetHealthOf(1, health); }
void EnemySpawnManager::SetEnemiesBSoldierHealth(float health) { SetHealthOf(2, health); }
void EnemySpawnManager::SetEnemySoldierDamage(float damage) { SetDamageOf(0, damage); }
void EnemySpawnManager::SetEnemyTankDamage(float damage) { SetDamageOf(1, damage); }
void EnemySpawnManager::SetEnemyBSoldierDamage(float damage) { SetDamageOf(2, damage); }

}  // namespace fl
