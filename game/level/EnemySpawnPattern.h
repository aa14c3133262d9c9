#pragma once
// Marks an enemy pattern template with the first level index at which it may be drawn.
#include "engine/core/GameObject.h"

namespace fl {

class EnemySpawnPattern : public Behaviour {
 public:
  int unlockLevel = 0;  // allowed when LevelLoadManager.currentLevelIndex >= unlockLevel
};

}  // namespace fl
