#pragma once
// A handful of gold coins falling from the sky: the drop sinks at `fallSpeed` to the
// ground, then lets its coins loose for the figure to pick up.
#include "engine/core/GameObject.h"

namespace fl {

class GoldRewardDrop : public Behaviour {
 public:
  float fallSpeed = 6.0f;  // world units per second of game time
  float groundY = 0.6f;    // height the coins come to rest at

 protected:
  void Update() override;
};

}  // namespace fl
