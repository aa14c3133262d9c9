/*
 * Keeps the two coin labels in step with the events hub and passes button presses on to the level
 * and game managers. Enabling starts a coroutine that subscribes after a short wait. Disabling
 * stops that coroutine if it is still waiting, or else removes the handlers from the hub they were
 * added to.
 */
#include "game/ui/GameplayUI.h"

#include <string>

#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/LevelManager.h"
#include "game/core/MyGameEventsManager.h"

namespace fl {

void GameplayUI::OnEnable() { connecting_ = StartCoroutine(ConnectEvents()); }

Routine GameplayUI::ConnectEvents() {
  co_await WaitForSeconds{kSubscribeDelay};
  // Cleared once the wait is over, so OnDisable does not try to stop a routine that is past it.
  connecting_ = {};
  MyGameEventsManager* hub = MyGameEventsManager::instance.get();
  if (!hub) co_return;
  hub->onSilverCoinChange.Add(this, &GameplayUI::UpdateSilverCoinText);
  hub->onGoldCoinChange.Add(this, &GameplayUI::UpdateGoldCoinText);
  hub_ = hub;
}

void GameplayUI::OnDisable() {
  if (connecting_) StopCoroutine(connecting_);
  connecting_ = {};
  if (MyGameEventsManager* hub = hub_.get()) {
    hub->onSilverCoinChange.Remove(this, &GameplayUI::UpdateSilverCoinText);
    hub->onGoldCoinChange.Remove(this, &GameplayUI::UpdateGoldCoinText);
  }
  hub_ = nullptr;
}

void GameplayUI::UpdateSilverCoinText(int coinAmount) {
  if (silverCoinText) silverCoinText->SetText(std::to_string(coinAmount));
}

void GameplayUI::UpdateGoldCoinText(int coinAmount) {
  if (goldCoinText) goldCoinText->SetText(std::to_string(coinAmount));
}

void GameplayUI::StartFight() {
  if (LevelManager* level = LevelManager::instance.get()) level->StartFight();
  if (GameObject* b = fightButton.get()) b->SetActive(false);
}

void GameplayUI::LoadMainMenu() {
  if (GameManager* gm = GameManager::instance.get()) gm->ChangeGameState(GameStates::MainMenu);
}

void GameplayUI::LoadNextLevel() {
  // Asks for the same Gameplay state as a retry does; nothing here picks the level.
  if (GameManager* gm = GameManager::instance.get()) gm->ChangeGameState(GameStates::Gameplay);
}

}  // namespace fl
