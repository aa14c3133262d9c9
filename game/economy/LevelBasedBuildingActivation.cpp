/*
 * Switches its own object off when the level index is too low; nothing here switches it back on.
 */
#include "game/economy/LevelBasedBuildingActivation.h"

#include <algorithm>

#include "game/core/LevelLoadManager.h"

namespace fl {

void LevelBasedBuildingActivation::OnEnable() {
  const int level = LevelLoadManager::instance ? LevelLoadManager::instance->currentLevelIndex : 0;
  if (std::find(exceptionLevels.begin(), exceptionLevels.end(), level) != exceptionLevels.end()) return;
  // With activationLevel 3, levels 0 to 2 hide it unless listed.
  if (level < activationLevel) gameObject()->SetActive(false);
}

}  // namespace fl
