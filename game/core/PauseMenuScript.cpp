/*
 * Pairs the game manager's pause state with the visibility of the menu object; in pausing and
 * resuming, either half still runs when the other's object is missing.
 */
#include "game/core/PauseMenuScript.h"

#include "game/core/GameManager.h"

namespace fl {

void PauseMenuScript::PauseButtonFunction() {
  if (GameManager* gm = GameManager::instance.get()) gm->PauseGame();
  if (GameObject* menu = pauseMenu.get()) {
    menu->SetActive(true);
    // Later siblings draw over earlier ones, so this also covers objects added to the canvas since
    // the last pause.
    menu->transform()->SetAsLastSibling();
  }
}

void PauseMenuScript::ResumeButtonFunction() {
  if (GameManager* gm = GameManager::instance.get()) gm->ResumeGame();
  if (GameObject* menu = pauseMenu.get()) menu->SetActive(false);
}

void PauseMenuScript::MainMenuButtonFunction() {
  // Both calls need the manager, so without one the button does nothing.
  if (GameManager* gm = GameManager::instance.get()) {
    gm->ChangeGameState(GameStates::MainMenu);
    gm->ResumeGame();
  }
}

}  // namespace fl
