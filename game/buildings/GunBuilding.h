#pragma once
// The gun building: every time it is enabled (revealed by its unlock box, or shown
// again with the base after the truck trip) it hands the figure a gun with
// revealBullets bullets through GunManager and plays its appearing animation.
#include "engine/core/GameObject.h"

namespace fl {

class TweenPlayer;

class GunBuilding : public Behaviour {
 public:
  Ref<TweenPlayer> tweenAnimation;  // the scale-in animation, restarted on every enable; may be empty

  int revealBullets = 50;  // bullets handed out on every enable, >= 0

 protected:
  void OnEnable() override;
};

}  // namespace fl
