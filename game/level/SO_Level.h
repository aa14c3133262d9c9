#pragma once
// Definition of one level: its name and the cities that become its row of tiles.
#include <string>
#include <vector>

#include "engine/core/Assets.h"

namespace fl {

// One tile of a level: the city name shown on it and its enemy pattern.
struct CitiesClass {
  std::string name;
  int pattern = -1;  // index of the enemy pattern for this tile; -1 = chosen by unlock level
};

struct SO_Level : Asset {
  // The row of a level is built, and its navigation mesh baked, in one piece when
  // the level starts. Past about 330 tiles the mesh no longer fits (its build fails
  // and no unit can walk), and well before that the start takes seconds.
  static constexpr int kMaxCities = 100;

  int levelId = 0;
  std::string levelName;
  std::vector<CitiesClass> cities;  // play order
  int levelWorld = 0;               // index into LevelSpawnManager.worlds
  // Multiplies the full health of every enemy placed on this level's tiles, so
  // the campaign hardens through the level files; 1 keeps the unit templates' values.
  float enemyHealthScale = 1.0f;  // in [kMinEnemyHealthScale, kMaxEnemyHealthScale]
  static constexpr float kMinEnemyHealthScale = 0.25f;
  static constexpr float kMaxEnemyHealthScale = 4.0f;
  // The level's own choice of the scene's unit templates, by template id: the
  // enemy of each UnitType (empty: the scene's) and the factory tanks (empty list:
  // the scene's).
  std::vector<std::string> enemyTemplates;
  std::vector<std::string> tankTemplates;
};

// Reads one level file (content/levels/*.json). Errors go to the reader.
std::shared_ptr<SO_Level> ReadLevel(AssetReader& r);

}  // namespace fl
