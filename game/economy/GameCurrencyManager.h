#pragma once
// The saved currencies of the game; entry 0 of the table is the saved gold.
// Survives scene changes.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace fl {

// One saved currency.
struct GameCurrency {
  std::string currencyName;
  std::string currencySaveName;  // persistent key of the amount
  int currentLevelAmount = 0;    // gold carried, as last reported; never saved
};

class GameCurrencyManager : public Behaviour {
 public:
  static inline Ref<GameCurrencyManager> instance;

  std::vector<GameCurrency> gameCurrencies;

  // Stores 0 for every currency whose key exists; absent keys stay absent.
  void ResetAllCurrencies();

 protected:
  void Awake() override;
};

}  // namespace fl
