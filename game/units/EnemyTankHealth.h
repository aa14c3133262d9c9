#pragma once
// Health of an enemy tank: removed at once, leaving a wreck and an explosion, no coin.
#include "game/units/EnemiesHealth.h"

namespace fl {

struct Prefab;

class EnemyTankHealth : public EnemiesHealth {
 public:
  EnemyTankHealth() { deathDelay = 0.0f; }  // the wreck stays in its place

  const Prefab* destroyParticles = nullptr;  // explosion template; may be empty
  Ref<Transform> deadTankTransform;          // hidden wreck child released on death; may be empty

  void UnitDead() override;
};

}  // namespace fl
