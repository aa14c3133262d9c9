#pragma once
// The gun building: every time it is enabled (revealed by its unlock box, or shown
// again with the base after the truck trip) it hands the figure a gun with 50
// bullets through GunManager and plays its appearing animation.
#include "engine/core/GameObject.h"

namespace fl {

class TweenPlayer;

class GunBuilding : public Behaviour {
 public:
  Ref<TweenPlayer> tweenAnimation;  // the scale-in animation, restarted on every enable; may be empty

  static constexpr int kRevealBullets = 50;  // bullets handed out on every enable

 protected:
  void OnEnable() override;
};

}  // namespace fl
