#pragma once
// A flat field with an allied army facing enemy zones, for benchmarks, tests and
// developer runs of the unit AI without the rest of a level.
#include "engine/core/GameObject.h"

namespace fl {
class ArmySpawnManager;
class EnemySpawnManager;
class LevelManager;
}  // namespace fl

namespace fl::content {

struct BattleSandbox {
  ArmySpawnManager* army = nullptr;
  EnemySpawnManager* enemies = nullptr;
  LevelManager* level = nullptr;
  int allies = 0;      // allied units created (soldiers, every `tankEvery`-th a tank)
  int enemyZones = 0;  // zones of up to 10 enemy soldiers each
};

// Builds the field under `root` and its navigation mesh; zones place their enemies
// on their first frame. Needs RegisterUnitTemplates and the game's layers. Call
// StartBattle once the zones have stood up (a few frames).
BattleSandbox BuildBattleSandbox(Transform* root, int allies, int enemies, int tankEvery = 0);
void StartBattle(const BattleSandbox& sandbox);

}  // namespace fl::content
