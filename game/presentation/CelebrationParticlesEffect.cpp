/*
 * Hides the children on waking, subscribes to the game manager's state event at the end of the
 * frame in which it is enabled, and shows the children on the winning state. The subscribed_ flag
 * links both ends: a second routine adds no second subscription, and OnDisable removes just what
 * was added.
 */
#include "game/presentation/CelebrationParticlesEffect.h"

#include "game/core/GameManager.h"

namespace fl {

namespace {
// Switches the children and leaves the object itself active, as it still has to run the
// subscribing routine.
void ShowChildren(Transform* t, bool show) {
  for (Transform* child : t->children()) child->gameObject()->SetActive(show);
}
}  // namespace

void CelebrationParticlesEffect::Awake() { ShowChildren(transform(), false); }

// The game manager of a freshly loaded scene registers during the frame; subscribe after it.
void CelebrationParticlesEffect::OnEnable() { StartCoroutine(SubscribeAtFrameEnd()); }

Routine CelebrationParticlesEffect::SubscribeAtFrameEnd() {
  co_await WaitForEndOfFrame{};
  if (GameManager* game = GameManager::instance.get(); game && !subscribed_) {
    game->onGameStateChanged.Add(this, &CelebrationParticlesEffect::AtLevelWon);
    subscribed_ = true;
  }
}

void CelebrationParticlesEffect::OnDisable() {
  if (subscribed_)
    if (GameManager* game = GameManager::instance.get())
      game->onGameStateChanged.Remove(this, &CelebrationParticlesEffect::AtLevelWon);
  subscribed_ = false;
}

void CelebrationParticlesEffect::AtLevelWon(GameStates state) {
  if (state == GameStates::GameSuccess) ShowChildren(transform(), true);
}

}  // namespace fl
