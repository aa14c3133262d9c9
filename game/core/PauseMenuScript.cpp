#include "game/core/PauseMenuScript.h"

#include "game/core/GameManager.h"

namespace fl {

void PauseMenuScript::ResumeButtonFunction() {
  if (GameManager* gm = GameManager::instance.get()) gm->ResumeGame();
}

void PauseMenuScript::MainMenuButtonFunction() {
  if (GameManager* gm = GameManager::instance.get()) {
    gm->ChangeGameState(GameStates::MainMenu);
    gm->ResumeGame();
  }
}

}  // namespace fl
