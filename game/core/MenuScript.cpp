/*
 * Starts play from the menu by clearing the saved ad flag and then asking the game manager for the
 * gameplay state.
 */
#include "game/core/MenuScript.h"

#include "engine/prefs/PlayerPrefs.h"
#include "game/core/GameManager.h"
#include "game/core/SaveKeys.h"
#include "game/presentation/SoundManager.h"

namespace fl {

void MenuScript::PlayGame() {
  if (SoundManager* sm = SoundManager::instance.get()) sm->Play("ButtonClick");
  // Written before the state change, so code run by that change already reads 0.
  save::Set(save::kShowAd, 0);
  if (GameManager* gm = GameManager::instance.get()) gm->ChangeGameState(GameStates::Gameplay);
}

}  // namespace fl
