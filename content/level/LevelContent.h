#pragma once
// The level's authored content: physics layers, tile templates, worlds and enemy
// patterns. Registered once at start-up, before any scene is built.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace fl {
struct AssetErrors;
struct Prefab;
struct SO_Level;
struct SO_World;
}  // namespace fl

namespace fl::content {

// Physics layers shared by the whole game.
constexpr int kArmyLayer = 8;            // "army": allied units and the player figure
constexpr int kEnemyLayer = 9;           // "enem": enemy units
constexpr int kEnemyTerritoryLayer = 10;  // "EnemyTerritory": enemy zones
constexpr int kFlagLayer = 12;            // "Flag": the tiles' flag triggers
constexpr int kFlagSensorLayer = 13;      // "FlagSensor": the figure's flag sensor, the only thing a flag meets

// Where an enemy pattern may place things. Zone positions are local to the tile's
// enemy spawn point (12 m ahead of the tile's centre, on its 100 x 60 m grass);
// stands are local to their zone and stay within its 15 m reach. Tiles are flat.
namespace pattern {
inline const Vector3 kZoneMin{-50, -1, -42};
inline const Vector3 kZoneMax{50, 1, 18};
inline const Vector3 kStandMin{-15, -1, -15};
inline const Vector3 kStandMax{15, 1, 15};
constexpr float kMinMarkerRadius = 0.5f;  // metres; the zone marker's radius is at most the zone's reach
}  // namespace pattern

// What the checks across files need to know of one loaded pattern.
struct PatternInfo {
  std::string file;
  std::string name;
  int unlockLevel = 0;
};

// The definition loaders of the level: each reads every file of its folder (in
// name order), adds what is sound, puts every problem into `errors` and returns how
// many it loaded. Patterns need RegisterLayers' layer numbers; worlds need the tile
// templates. A fresh load replaces what an earlier load of the same folder added.
size_t LoadPatterns(AssetErrors* errors);  // content/patterns
size_t LoadWorlds(AssetErrors* errors);    // content/worlds
size_t LoadLevels(AssetErrors* errors);    // content/levels

// Names the layers, sets which layers meet, registers the tile templates, then
// loads content/patterns and content/worlds. False with the first problem on bad content.
bool RegisterLevelContent(std::string* error);

// The layer names and the collision matrix alone (tests that build their own objects).
void RegisterLayers();

// Enemy pattern templates in file-name order (a city's `pattern` indexes this list).
const std::vector<const Prefab*>& EnemyPatternTemplates();
// Worlds in file-name order (a level's `levelWorld` indexes this list).
const std::vector<const SO_World*>& Worlds();
// One entry per pattern template, in the same order.
const std::vector<PatternInfo>& PatternInfos();
// Levels in file-name order as LoadLevels left them, and the file of each.
const std::vector<const SO_Level*>& LoadedLevels();
const std::vector<std::string>& LoadedLevelFiles();

}  // namespace fl::content
