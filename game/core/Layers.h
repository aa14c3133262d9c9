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
inline constexpr const char* kMissile = "Missile";            // the nuke's missile: meets nothing
inline constexpr const char* kDroneSensor = "DroneSensor";    // a drone's sight: meets only enemies
inline constexpr const char* kPowerupField = "PowerupField";  // the power-up field: meets only allies

}  // namespace fl::layers
