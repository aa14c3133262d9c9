#pragma once
// On the player figure: pays carried silver coins one at a time into the coin
// collector it stands in (upgrade buildings, the gun building, the armory).
#include "engine/core/GameObject.h"

namespace fl {

class Collider;
class ICoinCollector;

class EnterUpgradeArea : public Behaviour {
 public:
  Ref<GameObject> silverCoinHolder;  // the figure's silver stack; its children are the carried coins
  float waitTime = 1.0f;             // seconds of game time before the first coin moves
  bool enteredArea = false;          // a transfer is running; one collector at a time

  static constexpr float kCoinInterval = 0.15f;  // seconds of game time between two coins

  // Moves coins from the stack into `collector` until it is full, has finished a
  // payment, the stack is empty or the figure has left.
  Routine TransferCoin(ICoinCollector* collector);

  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;

 private:
  int CarriedCoins() const;
  Coroutine transfer_;  // the latest TransferCoin started
};

}  // namespace fl
