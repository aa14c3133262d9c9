#pragma once
// The gun building's pay trigger: every priceToActivate silver coins buy the
// figure bulletAmount more bullets. A purchase ends the running transfer, so one
// visit buys at most once; the figure leaves and comes back to buy again.
#include "engine/core/GameObject.h"
#include "game/economy/ICoinCollector.h"

namespace fl {

class Text;

class GunBuildingTrigger : public Behaviour, public ICoinCollector {
 public:
  Ref<GameObject> coinDestination;  // where paid coins go; the trigger's own object when empty
  Ref<Text> coinText;               // shows "currentCoins/priceToActivate"; may be empty
  int priceToActivate = 10;         // coins per purchase, > 0
  int bulletAmount = 50;            // bullets per purchase
  int currentCoins = 0;             // coins paid toward the next purchase, 0 .. priceToActivate - 1 between coins
  bool filledOnce = false;          // a purchase happened during this visit

  GameObject* ShareCoinDestination() override;
  int ShareRemainingCoins() override;
  bool isFull() override { return currentCoins >= priceToActivate; }
  // Counts the coin; the coin that reaches the price buys bullets and starts the count afresh.
  void CollectCoin() override;
  bool FilledOnce() override { return filledOnce; }
  void ResetFilledOnce() override { filledOnce = false; }

  // Refreshes the label.
  void SetText();
  // Arms the figure with bulletAmount bullets through GunManager.
  void GivePlayerTheFuckingGun();

 protected:
  void Start() override;
};

}  // namespace fl
