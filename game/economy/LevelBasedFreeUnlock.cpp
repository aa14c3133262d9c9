/*
 * Opens the box through its instantbox without touching the price, then turns off a tutorial
 * arrow.
 */
#include "game/economy/LevelBasedFreeUnlock.h"

#include "engine/physics/Collider.h"
#include "game/core/LevelLoadManager.h"
#include "game/core/Tags.h"
#include "game/economy/instantbox.h"
#include "game/meta/TutorialArrowManager.h"

namespace fl {

void LevelBasedFreeUnlock::OnTriggerEnter(Collider* other) {
  if (!other || !other->CompareTag(tags::kPlayer)) return;
  // Without a level manager the level counts as 0, so a box with requiredLevel 0 still opens.
  const int level = LevelLoadManager::instance ? LevelLoadManager::instance->currentLevelIndex : 0;
  if (level != requiredLevel) return;
  if (auto* box = GetComponent<instantbox>()) box->UnlockBuilding();
  if (TutorialArrowManager::instance) TutorialArrowManager::instance->DeactivateArrow("");
}

}  // namespace fl
