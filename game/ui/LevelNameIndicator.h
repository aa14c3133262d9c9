#pragma once
// Writes the current level's name into the label on its own object when it first becomes active.
#include "engine/core/GameObject.h"

namespace fl {

class LevelNameIndicator : public Behaviour {
 protected:
  void Start() override;
};

}  // namespace fl
