#pragma once
// Health of an allied tank: leaves a wreck and an explosion where it dies.
#include "game/units/AlliesHealth.h"

namespace fl {

struct Prefab;

class AllyTankHealth : public AlliesHealth {
 public:
  AllyTankHealth() { deathDelay = 0.0f; }  // the wreck stays in its place

  const Prefab* destroyParticles = nullptr;  // explosion template; may be empty
  Ref<Transform> deadTank;                   // hidden wreck child released on death; may be empty

  void PlayDestroyParticles() override;
};

}  // namespace fl
