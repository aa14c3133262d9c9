#pragma once
// The health-pad hint: the building hint without opening any collider.
#include "game/meta/Level1GunBuildingTutorial.h"

namespace fl {

class Level2HealthPadTutorial : public Level1GunBuildingTutorial {
 public:
  void ShowGunBuildingTutorial() override;
};

}  // namespace fl
