#pragma once
// The armory's pay trigger: every silver coin the figure pays here becomes one
// armor box. It never reports a finished payment, so a transfer runs until the
// pile is full or the figure has no coins left.
#include "engine/core/GameObject.h"
#include "game/economy/ICoinCollector.h"

namespace fl {

class Armory;

class ArmorAddTrigger : public Behaviour, public ICoinCollector {
 public:
  Ref<Armory> parentArmory;         // found among its parents when it first becomes active (unless set); may be empty
  Ref<GameObject> coinDestination;  // where paid coins go; the trigger's own object when empty

  GameObject* ShareCoinDestination() override;
  int ShareRemainingCoins() override;
  // Without an armory nothing is accepted.
  bool isFull() override;
  void CollectCoin() override;
  bool FilledOnce() override { return false; }
  void ResetFilledOnce() override {}

 protected:
  void Start() override;
};

}  // namespace fl
