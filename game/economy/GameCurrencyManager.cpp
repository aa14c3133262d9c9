#include "game/economy/GameCurrencyManager.h"

#include "engine/core/Singleton.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/GameManager.h"
#include "game/core/MyGameEventsManager.h"

namespace fl {

void GameCurrencyManager::Awake() {
  ClaimSingleton(instance, this, SingletonDuplicate::DestroyOwnObject, SingletonKeepAlive::OwnObject);
}

void GameCurrencyManager::OnEnable() { StartCoroutine(ConnectEvents()); }

// Switching the component off and on within one frame leaves two of these
// routines waiting; only the first subscribes, so a level end is banked once.
Routine GameCurrencyManager::ConnectEvents() {
  co_await WaitForEndOfFrame{};
  if (!hub_)
    if (MyGameEventsManager* hub = MyGameEventsManager::instance.get()) {
      hub->onGoldCoinChange.Add(this, &GameCurrencyManager::UpdateCurrentLevelGold);
      hub_ = hub;
    }
  if (!stateSource_)
    if (GameManager* gm = GameManager::instance.get()) {
      gm->onGameStateChanged.Add(this, &GameCurrencyManager::SaveGoldOnGameEnd);
      stateSource_ = gm;
    }
}

void GameCurrencyManager::OnDisable() {
  if (MyGameEventsManager* hub = hub_.get())
    hub->onGoldCoinChange.Remove(this, &GameCurrencyManager::UpdateCurrentLevelGold);
  if (GameManager* gm = stateSource_.get())
    gm->onGameStateChanged.Remove(this, &GameCurrencyManager::SaveGoldOnGameEnd);
  hub_ = nullptr;
  stateSource_ = nullptr;
}

const GameCurrency* GameCurrencyManager::Entry(int currencyIndex) const {
  if (currencyIndex < 0 || currencyIndex >= static_cast<int>(gameCurrencies.size())) return nullptr;
  return &gameCurrencies[static_cast<size_t>(currencyIndex)];
}

int GameCurrencyManager::LoadCurrencyAmount(int currencyIndex) const {
  const GameCurrency* c = Entry(currencyIndex);
  return c ? PlayerPrefs::GetInt(c->currencySaveName, 0) : 0;
}

void GameCurrencyManager::SaveGoldCoinAmount(int newAmount) {
  if (const GameCurrency* c = Entry(0)) PlayerPrefs::SetInt(c->currencySaveName, newAmount);
}

void GameCurrencyManager::UpdateCurrentLevelGold(int newAmount) {
  if (!gameCurrencies.empty()) gameCurrencies[0].currentLevelAmount = newAmount;
}

int GameCurrencyManager::ShareGoldCollectedThisLevel() const {
  const GameCurrency* c = Entry(0);
  return c ? c->currentLevelAmount : 0;
}

// Banking leaves the carried coins on the figure and the count as it is (the end
// screens show it). A new level's figure carries nothing, so the count starts at 0
// there: a level in which no gold is touched must not bank the previous level's
// gold a second time.
void GameCurrencyManager::SaveGoldOnGameEnd(GameStates newState) {
  if (newState == GameStates::Gameplay) {
    if (!gameCurrencies.empty()) gameCurrencies[0].currentLevelAmount = 0;
    return;
  }
  if (newState != GameStates::GameOver && newState != GameStates::GameSuccess) return;
  SaveGoldCoinAmount(LoadCurrencyAmount(0) + ShareGoldCollectedThisLevel());
}

void GameCurrencyManager::ResetAllCurrencies() {
  for (const GameCurrency& c : gameCurrencies)
    if (PlayerPrefs::HasKey(c.currencySaveName)) PlayerPrefs::SetInt(c.currencySaveName, 0);
}

void GameCurrencyManager::ResetPerticularCurrency(int currencyIndex) {
  if (const GameCurrency* c = Entry(currencyIndex))
    if (PlayerPrefs::HasKey(c->currencySaveName)) PlayerPrefs::SetInt(c->currencySaveName, 0);
}

}  // namespace fl
