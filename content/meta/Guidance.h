#pragma once
// The tutorial hints of a level, read from content/tutorial/guidance.json and
// placed on the base: the barracks trigger of the first level, the gun and
// health-pad hints after a fight, and hints that run when a building is revealed.
// Positions are local to the base; buildings and the boxes they come out of are
// named as the base names them ("BarracksLot", "TankFactory", "Armory", "GunBuilding").
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace fl {
struct AssetErrors;
class Transform;
}  // namespace fl

namespace fl::content {

struct RevealHint {
  std::string building;  // shows the hint when revealed
  int levelCheck = 0;
  std::string pointAt;  // the building whose unlock box the arrow marks
  std::string objective;
  std::string window;  // empty opens no window
  int story = -1;      // -1 starts none
  bool focus = false;
};

struct Guidance {
  Vector3 playerPlacePosition{0, 0, 8};  // where a hint puts the figure back, base-local
  float baseStartScale = 0.2f;           // the base's spawn tween grows it from this scale
  float baseSpawnSeconds = 1.2f;
  std::vector<Vector3> confettiPositions;  // base-local
  Vector3 barracksTriggerCenter{7, 0, 3};
  Vector3 barracksTriggerSize{6, 4, 6};
  int gunHintLevel = 0;
  std::string gunHintWindow;
  int healthPadHintLevel = 1;
  std::string healthPadHintWindow;
  std::vector<RevealHint> revealHints;
};

void LoadGuidance(AssetErrors* errors);
const Guidance& LoadedGuidance();

// Puts the hints on the base under `baseRoot` (after its buildings and boxes are
// built); scene-wide hint objects go under `parent`. On the gun hint's level the
// gun pad starts shut until the hint opens it.
void BuildGuidance(Transform* parent, Transform* baseRoot);
// The base's appearance: its spawn tween, confetti, and the first level's guided
// introduction that ends with the arrow on the fight pad.
void BuildBaseSpawn(Transform* baseRoot);

}  // namespace fl::content
