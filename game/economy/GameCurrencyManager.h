#pragma once
// The saved currencies of the game; entry 0 of the table is the saved gold.
// Survives scene changes. Banks the gold the figure carries when a level ends.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/core/GameStates.h"

namespace fl {

class GameManager;
class MyGameEventsManager;

// One saved currency.
struct GameCurrency {
  std::string currencyName;
  std::string currencySaveName;  // persistent key of the amount
  int currentLevelAmount = 0;    // gold carried, as last reported; never saved, 0 when a level starts
};

class GameCurrencyManager : public Behaviour {
 public:
  static inline Ref<GameCurrencyManager> instance;
  static inline Ref<GameCurrencyManager>& Instance = instance;

  std::vector<GameCurrency> gameCurrencies;

  // The stored amount of one currency; 0 when its key is absent or the index is out of range.
  int LoadCurrencyAmount(int currencyIndex) const;
  // Stores the new total of currency 0 (callers load, add or subtract, then save).
  void SaveGoldCoinAmount(int newAmount);
  // Handler of the hub's gold change: the carried gold count of currency 0.
  void UpdateCurrentLevelGold(int newAmount);
  int ShareGoldCollectedThisLevel() const;
  // Handler of the game state change: a lost or won level banks the carried gold;
  // a level starting (Gameplay) clears the carried count.
  void SaveGoldOnGameEnd(GameStates newState);

  // Stores 0 for every currency whose key exists; absent keys stay absent.
  void ResetAllCurrencies();
  void ResetPerticularCurrency(int currencyIndex);

  // Subscribes both handlers at the end of the frame, once the hub and the game manager exist.
  Routine ConnectEvents();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  const GameCurrency* Entry(int currencyIndex) const;
  Ref<MyGameEventsManager> hub_;  // where UpdateCurrentLevelGold is subscribed; may be empty
  Ref<GameManager> stateSource_;  // where SaveGoldOnGameEnd is subscribed; may be empty
};

}  // namespace fl
