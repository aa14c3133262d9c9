#pragma once
// Creates and counts every allied unit of a level, ends the fight when the last
// ally dies and removes all allies when the base moves on.
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/GameObject.h"
#include "game/units/UnitType.h"

namespace fl {

struct Prefab;

class ArmySpawnManager : public Behaviour {
 public:
  static inline Ref<ArmySpawnManager> instance;

  int currentSpawnNumber = 0;                       // allies alive, soldiers and tanks together
  std::vector<const Prefab*> armySoldiers;          // soldier templates; 0 is the barracks soldier
  std::vector<const Prefab*> tankSoldiers;          // tank templates; 0 is the factory tank
  std::vector<Ref<Transform>> spawnedArmySoldiers;  // living soldiers, creation order
  std::vector<Ref<Transform>> spawnedTankSoldiers;  // living tanks, creation order
  Callback<Transform*> onSoldierSpawn{"onSoldierSpawn"};
  Callback<Transform*> onTankSpawn{"onTankSpawn"};
  Callback<> onDiscardingAllAllies{"onDiscardingAllAllies"};
  int numberOfAlliesDied = 0;  // allies killed in this level run

  // A new soldier at `spawnPos`, or null when the march line is full (or no such template).
  GameObject* SpawnArmy(int soldierType, Vector3 spawnPos);
  // A new tank at `spawnPos` (tanks never use the march line); null without a template.
  GameObject* SpawnTank(int tankType, Vector3 spawnPos);

  int ShareSpawnNumber() const { return currentSpawnNumber; }
  int ShareNumberOfAlliesDied() const { return numberOfAlliesDied; }
  bool isFightOver() const { return currentSpawnNumber <= 0; }

  // One ally died: counts it, ends the fight with the last one, drops it from its list.
  void ReduceSpawnNumber(UnitType unitType, Transform* unitTransform);
  // Kills every ally, zeroes the count, clears the march line and ends the fight.
  void DiscardAllUnits();
  // Destroys every listed ally and empties the lists (game over); counts stay.
  void KillAllAllies();

  // Tuning; floats are truncated to int.
  void SetAlliesHealth(float additionalHealth);
  void SetAlliesSoldierHealth(float newHealth);
  void SetAlliesTankHealth(float newHealth);
  void SetSoldierDamage(float newDamageValue);
  void SetTankDamage(float newDamageValue);

 protected:
  void Awake() override;

 private:
  GameObject* Spawn(const std::vector<const Prefab*>& templates, int index, Vector3 spawnPos,
                    std::vector<Ref<Transform>>& list, Callback<Transform*>& raised);
};

}  // namespace fl
