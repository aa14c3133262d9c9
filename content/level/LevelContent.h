#pragma once
// The level's authored content: physics layers, tile templates, worlds and enemy
// patterns. Registered once at start-up, before any scene is built.
#include <string>
#include <vector>

namespace fl {
struct Prefab;
struct SO_World;
}  // namespace fl

namespace fl::content {

// Physics layers shared by the whole game.
constexpr int kArmyLayer = 8;            // "army": allied units and the player figure
constexpr int kEnemyLayer = 9;           // "enem": enemy units
constexpr int kEnemyTerritoryLayer = 10;  // "EnemyTerritory": enemy zones
constexpr int kFlagLayer = 12;            // "Flag": the tiles' flag triggers
constexpr int kFlagSensorLayer = 13;      // "FlagSensor": the figure's flag sensor, the only thing a flag meets

// Names the layers, sets which layers meet, registers the tile templates, then
// loads content/patterns and content/worlds. False with one message on bad content.
bool RegisterLevelContent(std::string* error);

// The layer names and the collision matrix alone (tests that build their own objects).
void RegisterLayers();

// Enemy pattern templates in file-name order (a city's `pattern` indexes this list).
const std::vector<const Prefab*>& EnemyPatternTemplates();
// Worlds in file-name order (a level's `levelWorld` indexes this list).
const std::vector<const SO_World*>& Worlds();

}  // namespace fl::content
