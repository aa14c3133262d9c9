/*
 * Enables the object's box collider in OnEnable, unless the level index is 0 or there is no
 * LevelLoadManager.
 */
#include "game/buildings/GunBuildingBoxColliderActivation.h"

#include "engine/physics/BoxCollider.h"
#include "game/core/LevelLoadManager.h"

namespace fl {

void GunBuildingBoxColliderActivation::OnEnable() {
  const LevelLoadManager* levels = LevelLoadManager::instance.get();
  if (!levels || levels->currentLevelIndex == 0) return;
  if (auto* box = GetComponent<BoxCollider>()) box->SetEnabled(true);
}

}  // namespace fl
