#pragma once
// The economy's safety net (economy/rescue.json): how long a player may stand
// stuck without coins or army before the base lays fresh coins, and where and
// how they are laid. The rule itself is EconomyRescue (game/economy).
#include <string>

#include "engine/core/Math.h"

namespace fl {
struct AssetErrors;
class EconomyRescue;
class Transform;
}  // namespace fl

namespace fl::content {

struct RescueTuning {
  float stuckSeconds = 0;   // game seconds stuck before coins are laid, >= 0
  float checkInterval = 0;  // game seconds between two looks, > 0 and at most stuckSeconds when that is > 0
  Vector3 arcCentre;        // centre of the arc in base space
  float arcSpacing = 0;     // units between two coins along x, > 0
  float arcHeight = 0;      // above the ground, >= 0
  float arcBend = 0;        // the arc's z falls by bend * x * x, >= 0
  std::string sound;        // a sound effect the game has; "" for none
  std::string notice;       // the objective line shown; "" for none
};

// Loads economy/rescue.json, recording every problem in `errors`; false on any.
bool LoadRescueTuning(AssetErrors* errors);
// The loaded tuning (loads the shipped file on first use when no loader ran).
const RescueTuning& Rescue();

// The safety net for the base under `baseRoot`, on its own object under
// `sceneRoot`; laid coins ("silver_coin") go under `sceneRoot` like the level's first coins.
EconomyRescue* BuildEconomyRescue(Transform* sceneRoot, Transform* baseRoot);

}  // namespace fl::content
