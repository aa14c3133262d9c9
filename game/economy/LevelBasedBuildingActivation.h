#pragma once
// On a building or box that exists only from a given level on (plus listed
// exceptions); checked each time the object is enabled.
#include <vector>

#include "engine/core/GameObject.h"

namespace fl {

class LevelBasedBuildingActivation : public Behaviour {
 public:
  int activationLevel = 0;           // first level index (from 0) on which the object exists
  std::vector<int> exceptionLevels;  // level indices on which it exists regardless

 protected:
  void OnEnable() override;
};

}  // namespace fl
