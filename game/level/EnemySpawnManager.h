#pragma once
// Places the enemy zones of each activated tile and tracks their enemies.
#include "engine/core/GameObject.h"

namespace fl {

class EnemySpawnManager : public Behaviour {
 public:
  static inline Ref<EnemySpawnManager> instance;

  // Lets every enemy shoot, or stops them all (game over).
  void SetAllEnemiesShootingStatus(bool canShoot);

 protected:
  void Awake() override;
};

}  // namespace fl
