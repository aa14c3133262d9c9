#include "game/economy/GameCurrencyManager.h"

#include "engine/core/Singleton.h"
#include "engine/prefs/PlayerPrefs.h"

namespace fl {

void GameCurrencyManager::Awake() {
  ClaimSingleton(instance, this, SingletonDuplicate::DestroyOwnObject, SingletonKeepAlive::OwnObject);
}

void GameCurrencyManager::ResetAllCurrencies() {
  for (const GameCurrency& c : gameCurrencies)
    if (PlayerPrefs::HasKey(c.currencySaveName)) PlayerPrefs::SetInt(c.currencySaveName, 0);
}

}  // namespace fl
