#pragma once
// The walk-in trigger of a won tile: the player walking into it moves play to the next tile.
#include "engine/core/GameObject.h"

namespace fl {

class NextLevelButton : public Behaviour {
 public:
  void OnTriggerEnter(Collider* other) override;
};

}  // namespace fl
