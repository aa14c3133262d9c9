/*
 * Counts paid coins towards a price, and on reaching it hands out bullets through GunManager and
 * starts again from zero.
 */
#include "game/buildings/GunBuildingTrigger.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/buildings/GunManager.h"

namespace fl {

void GunBuildingTrigger::Start() {
  if (coinText)
    SetText();
  else
    LogInfo("No text is set for Gun Building");
}

GameObject* GunBuildingTrigger::ShareCoinDestination() {
  return coinDestination ? coinDestination.get() : gameObject();
}

int GunBuildingTrigger::ShareRemainingCoins() { return std::max(0, priceToActivate - currentCoins); }

void GunBuildingTrigger::CollectCoin() {
  ++currentCoins;
  // With a price of 10 the tenth coin buys and the label returns to "0/10". As the count is reset
  // here, isFull() is false again afterwards, and filledOnce is what still tells of the purchase.
  if (currentCoins >= priceToActivate) {
    GivePlayerTheFuckingGun();
    filledOnce = true;
    currentCoins = 0;
  }
  SetText();
}

void GunBuildingTrigger::SetText() {
  if (Text* label = coinText.get())
    label->SetText(std::to_string(currentCoins) + "/" + std::to_string(priceToActivate));
}

void GunBuildingTrigger::GivePlayerTheFuckingGun() {
  if (GunManager* guns = GunManager::instance.get()) guns->ActivateGun(bulletAmount);
}

}  // namespace fl
