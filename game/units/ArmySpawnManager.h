#pragma once
// Produces and tracks the allied units of a level.
#include "engine/core/GameObject.h"

namespace fl {

class ArmySpawnManager : public Behaviour {
 public:
  static inline Ref<ArmySpawnManager> instance;

  // Kills every allied unit (game over).
  void KillAllAllies();

 protected:
  void Awake() override;
};

}  // namespace fl
