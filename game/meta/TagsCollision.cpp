/*
 * Handles the player's entry into a tutorial trigger by starting a story, moving the arrow and
 * then disabling its own collider.
 */
#include "game/meta/TagsCollision.h"

#include "engine/physics/Collider.h"
#include "game/core/LevelLoadManager.h"
#include "game/meta/StoryManager.h"
#include "game/meta/TutorialArrowManager.h"

namespace fl {

void TagsCollision::OnTriggerEnter(Collider* other) {
  if (!other || !other->gameObject()->CompareTag("Player")) return;
  const int level = LevelLoadManager::instance ? LevelLoadManager::instance->currentLevelIndex : -1;
  // Only the story depends on level 0; the arrow and the switch-off below follow on any level.
  if (level == 0 && StoryManager::instance) StoryManager::instance->ActivateStory(kStoryIndex);
  if (TutorialArrowManager* arrows = TutorialArrowManager::instance.get())
    arrows->ActivateArrow(arrowPosition, "Unlock Barracks", "");
  // Once: the trigger switches itself off.
  if (auto* own = GetComponent<Collider>()) own->SetEnabled(false);
}

}  // namespace fl
