#include "game/ui/PauseKey.h"

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "game/core/GameManager.h"

namespace fl {

void PauseKey::Press() {
  GameObject* m = menu.get();
  if (m && m->activeInHierarchy()) {
    if (Button* b = resumeButton.get()) b->onClick.Invoke();
    return;
  }
  // Only a level being played pauses; result screens and the dead figure do not.
  GameManager* gm = GameManager::instance.get();
  if (gm && gm->currentGameState != GameStates::Gameplay) return;
  if (Button* b = pauseButton.get(); b && b->gameObject()->activeInHierarchy()) b->onClick.Invoke();
}

void PauseKey::Update() {
  if (Input::GetKeyDown(KeyCode::Escape)) Press();
}

}  // namespace fl
