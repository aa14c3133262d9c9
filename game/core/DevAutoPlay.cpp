/*
 * Waits out the delay in a coroutine, then starts play only if the game is still in the main menu.
 */
#include "game/core/DevAutoPlay.h"

#include "game/core/GameManager.h"
#include "game/core/MenuScript.h"

namespace fl {

void DevAutoPlay::Start() { StartCoroutine(PressPlay()); }

Routine DevAutoPlay::PressPlay() {
  co_await WaitForSeconds{delay};
  GameManager* gm = GameManager::instance.get();
  if (!gm || gm->currentGameState != GameStates::MainMenu) co_return;
  if (MenuScript* menu = FindObjectOfType<MenuScript>()) menu->PlayGame();
}

}  // namespace fl
