#pragma once
// A tank wreck: plays "Dead" when it appears and removes itself 2 s later.
#include "engine/core/GameObject.h"

namespace fl {

class DeadTankScript : public Behaviour {
 protected:
  void OnEnable() override;
};

}  // namespace fl
