#pragma once
// The physics layer names the game's rules look for; content gives each its number
// (LayerMask::SetLayerName) when it registers.
namespace fl::layers {

inline constexpr const char* kArmy = "army";  // allies and the figure
inline constexpr const char* kEnemy = "enem";
inline constexpr const char* kEnemyTerritory = "EnemyTerritory";
inline constexpr const char* kFlag = "Flag";
inline constexpr const char* kFlagSensor = "FlagSensor";
inline constexpr const char* kPlayerRange = "PlayerRange";

}  // namespace fl::layers
