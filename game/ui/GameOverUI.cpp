/*
 * Both buttons play the click sound and then ask the GameManager for a new state; either step is
 * skipped when its manager is absent.
 */
#include "game/ui/GameOverUI.h"

#include "game/core/GameManager.h"
#include "game/presentation/SoundManager.h"

namespace fl {

namespace {
void ClickTo(GameStates state) {
  if (SoundManager* sounds = SoundManager::instance.get()) sounds->Play("click");
  if (GameManager* gm = GameManager::instance.get()) gm->ChangeGameState(state);
}
}  // namespace

void GameOverUI::RetryButtonFunction() { ClickTo(GameStates::Gameplay); }
void GameOverUI::HomeButtonFunction() { ClickTo(GameStates::MainMenu); }

}  // namespace fl
