#pragma once
// On an unlock box with a trigger volume: on one given level the box opens for
// free as soon as the figure walks onto it.
#include "engine/core/GameObject.h"

namespace fl {

class Collider;

class LevelBasedFreeUnlock : public Behaviour {
 public:
  int requiredLevel = 0;  // the level index (from 0) on which the box opens for free

  void OnTriggerEnter(Collider* other) override;
};

}  // namespace fl
