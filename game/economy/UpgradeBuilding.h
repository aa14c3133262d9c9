#pragma once
// A base building that can be upgraded: a coin collector that, once its silver
// price is paid, puts an upgraded copy in place of the building shown now.
#include "engine/core/GameObject.h"
#include "game/economy/ICoinCollector.h"

namespace fl {

struct Prefab;
class Text;

class UpgradeBuilding : public Behaviour, public ICoinCollector {
 public:
  Ref<GameObject> currentBuilding;           // the building shown now; destroyed by the upgrade
  const Prefab* upgradedBuilding = nullptr;  // the building that replaces it; may be null (nothing is built)
  Ref<Text> numbertag;                       // shows coinsNeeded; may be empty
  int coinsNeeded = 0;                       // remaining silver price, set in the scene
  Ref<GameObject> coinDestination;           // where paid coins go; the building's own object when empty
  bool filledCompletely = false;             // the price is paid; no more coins are taken
  bool filledOnce = false;                   // the mark behind FilledOnce

  GameObject* ShareCoinDestination() override;
  int ShareRemainingCoins() override { return coinsNeeded; }
  bool isFull() override { return filledCompletely; }
  void CollectCoin() override { GotCoin(); }
  bool FilledOnce() override { return filledOnce; }
  void ResetFilledOnce() override { filledOnce = false; }

  void RefreshCoinsIndicator();
  void GotCoin();
  // Builds the upgraded copy where the current building stands, under the base holder.
  void UnlockNewBuilding();

 protected:
  void Start() override;
};

}  // namespace fl
