/*
 * Passes a player's entry into the trigger on to the level row, plays the win sound and then
 * deactivates its own object, so that one showing of the button advances play once. Other
 * colliders are ignored.
 */
#include "game/level/NextLevelButton.h"

#include "engine/physics/Collider.h"
#include "game/core/Tags.h"
#include "game/level/LevelSpawnManager.h"
#include "game/presentation/SoundManager.h"

namespace fl {

void NextLevelButton::OnTriggerEnter(Collider* other) {
  if (!other || !other->CompareTag(tags::kPlayer)) return;
  if (LevelSpawnManager::instance) LevelSpawnManager::instance->ActivateNextTile();
  if (SoundManager::instance) SoundManager::instance->Play("win");
  gameObject()->SetActive(false);
}

}  // namespace fl
