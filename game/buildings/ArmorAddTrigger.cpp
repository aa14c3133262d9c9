/*
 * Turns each coin paid here into one SpawnBox() call on the armory and answers the payer from that
 * armory's box counts.
 */
#include "game/buildings/ArmorAddTrigger.h"

#include "game/buildings/Armory.h"

namespace fl {

void ArmorAddTrigger::Start() {
  if (!parentArmory) parentArmory = GetComponentInParent<Armory>(true);
}

GameObject* ArmorAddTrigger::ShareCoinDestination() { return coinDestination ? coinDestination.get() : gameObject(); }

int ArmorAddTrigger::ShareRemainingCoins() {
  const Armory* armory = parentArmory.get();
  // SpawnBox() tests no capacity, so past it this goes negative: 24 - 25 gives -1.
  return armory ? armory->maxBoxCount - armory->currentBoxCount : 0;
}

bool ArmorAddTrigger::isFull() {
  const Armory* armory = parentArmory.get();
  return !armory || armory->isFull();
}

void ArmorAddTrigger::CollectCoin() {
  if (Armory* armory = parentArmory.get()) armory->SpawnBox();
}

}  // namespace fl
