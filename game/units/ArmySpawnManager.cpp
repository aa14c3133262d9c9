/*
 * Creates allied soldiers and tanks, lists them by kind and keeps one shared count of the living.
 * Both spawn calls go through Spawn, which counts and lists a unit before raising its callback, so
 * listeners find it already registered. AlliesHealth::UnitDead reports a death through
 * ReduceSpawnNumber, and the one that brings the count to zero ends the fight. The tuning calls
 * walk the lists, so they change units present at that moment and leave the templates and later
 * spawns alone.
 */
#include "game/units/ArmySpawnManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Singleton.h"
#include "game/core/LevelManager.h"
#include "game/ui/older/UiManager.h"
#include "game/units/AlliesHealth.h"
#include "game/units/MarchLineManager.h"
#include "game/units/UnitShooting.h"

namespace fl {

namespace {
// Matches by pointer and keeps the order of the rest; a transform that is not listed changes
// nothing.
void EraseTransform(std::vector<Ref<Transform>>& list, Transform* t) {
  auto it = std::find_if(list.begin(), list.end(), [t](const Ref<Transform>& r) { return r.get() == t; });
  if (it != list.end()) list.erase(it);
}

// Ends the fight: the older fight flag and the level's fight flag go down, onFightOver is raised.
void EndFight() {
  if (UiManager* ui = UiManager::instance.get()) ui->fight = false;
  if (LevelManager* level = LevelManager::instance.get()) {
    level->isInFight = false;
    level->onFightOver.Invoke();
  }
}

// Skips entries whose Ref is empty. fn must not add to or erase from the list, since the loop
// walks it directly.
template <class Fn>
void ForEachUnit(const std::vector<Ref<Transform>>& list, Fn fn) {
  for (const Ref<Transform>& r : list)
    if (Transform* t = r.get()) fn(t->gameObject());
}

// Also refills the unit: with 12.9 passed in, a soldier at 3 of 10 points ends at 12 of 12.
void SetHealthOf(const std::vector<Ref<Transform>>& list, float health) {
  ForEachUnit(list, [health](GameObject* go) {
    if (auto* h = go->GetComponent<AlliesHealth>()) {
      h->maxHealth = static_cast<int>(health);
      h->ResetHealthToMax();
    }
  });
}

void SetDamageOf(const std::vector<Ref<Transform>>& list, float damage) {
  ForEachUnit(list, [damage](GameObject* go) {
    if (auto* s = go->GetComponent<UnitShooting>()) s->bulletDamage = static_cast<int>(damage);
  });
}
}  // namespace

void ArmySpawnManager::Awake() { ClaimSingleton(instance, this); }

GameObject* ArmySpawnManager::Spawn(const std::vector<const Prefab*>& templates, int index, Vector3 spawnPos,
                                    std::vector<Ref<Transform>>& list, Callback<Transform*>& raised) {
  // A bad index or an empty slot returns before anything is counted, listed or raised.
  if (index < 0 || index >= static_cast<int>(templates.size()) || !templates[static_cast<size_t>(index)]) {
    Log::Error("ArmySpawnManager has no unit template at index " + std::to_string(index));
    return nullptr;
  }
  GameObject* unit = Instantiate(templates[static_cast<size_t>(index)], spawnPos, Quaternion::identity());
  currentSpawnNumber += 1;
  list.emplace_back(unit->transform());
  raised.Invoke(unit->transform());
  return unit;
}

GameObject* ArmySpawnManager::SpawnArmy(int soldierType, Vector3 spawnPos) {
  // The limit applies only while a march line manager exists; without one, soldiers spawn freely.
  if (MarchLineManager* line = MarchLineManager::instance.get(); line && line->IsMarchLineFull()) return nullptr;
  return Spawn(armySoldiers, soldierType, spawnPos, spawnedArmySoldiers, onSoldierSpawn);
}

GameObject* ArmySpawnManager::SpawnTank(int tankType, Vector3 spawnPos) {
  return Spawn(tankSoldiers, tankType, spawnPos, spawnedTankSoldiers, onTankSpawn);
}

void ArmySpawnManager::ReduceSpawnNumber(UnitType unitType, Transform* unitTransform) {
  currentSpawnNumber -= 1;
  numberOfAlliesDied += 1;
  // Comes before the erase below, so while the fight is being ended the last unit is still in its
  // list although the count is already 0.
  if (currentSpawnNumber <= 0) EndFight();
  if (unitType == UnitType::FootSoldier)
    EraseTransform(spawnedArmySoldiers, unitTransform);
  else if (unitType == UnitType::Tank)
    EraseTransform(spawnedTankSoldiers, unitTransform);
  else
    Log::Info("Invalid enemy type found. Cannot clear from any spawned enemy list");
}

// The destroyed units' controllers announce themselves through onUnitDead.
void ArmySpawnManager::KillAllAllies() {
  // These units do not go through AlliesHealth::UnitDead, the path that calls ReduceSpawnNumber,
  // so the counts are not lowered here.
  ForEachUnit(spawnedArmySoldiers, [](GameObject* go) { Destroy(go); });
  ForEachUnit(spawnedTankSoldiers, [](GameObject* go) { Destroy(go); });
  spawnedArmySoldiers.clear();
  spawnedTankSoldiers.clear();
}

void ArmySpawnManager::DiscardAllUnits() {
  KillAllAllies();
  // KillAllAllies leaves the count standing. It is zeroed before the callbacks below so that
  // isFightOver() already holds when they are raised.
  currentSpawnNumber = 0;
  if (UiManager* ui = UiManager::instance.get()) ui->fight = false;
  onDiscardingAllAllies.Invoke();
  if (LevelManager* level = LevelManager::instance.get()) {
    level->isInFight = false;
    level->onFightOver.Invoke();
  }
}

// The value replaces the maximum and is not added to it: 5 given to a 10-point unit makes 5, not
// 15.
void ArmySpawnManager::SetAlliesHealth(float additionalHealth) {
  SetHealthOf(spawnedArmySoldiers, additionalHealth);
  SetHealthOf(spawnedTankSoldiers, additionalHealth);
}
void ArmySpawnManager::SetAlliesSoldierHealth(float newHealth) { SetHealthOf(spawnedArmySoldiers, newHealth); }
void ArmySpawnManager::SetAlliesTankHealth(float newHealth) { SetHealthOf(spawnedTankSoldiers, newHealth); }
void ArmySpawnManager::SetSoldierDamage(float newDamageValue) { SetDamageOf(spawnedArmySoldiers, newDamageValue); }
void ArmySpawnManager::SetTankDamage(float newDamageValue) { SetDamageOf(spawnedTankSoldiers, newDamageValue); }

}  // namespace fl
