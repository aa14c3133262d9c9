#include "game/economy/EnterUpgradeArea.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "game/economy/ICoinCollector.h"
#include "game/presentation/SoundManager.h"
#include "game/ui/older/UiManager.h"

namespace fl {

int EnterUpgradeArea::CarriedCoins() const {
  return silverCoinHolder ? silverCoinHolder->transform()->childCount() : 0;
}

void EnterUpgradeArea::OnTriggerEnter(Collider* other) {
  if (!other) return;
  ICoinCollector* collector = other->GetComponent<ICoinCollector>();
  if (!collector || enteredArea || collector->isFull() || CarriedCoins() < 1) return;
  enteredArea = true;
  collector->ResetFilledOnce();
  // A transfer left behind by stepping off (it ends only at its next step) would
  // see enteredArea set again and go on paying the collector it was started
  // for, beside this one; the new visit replaces it.
  if (transfer_) StopCoroutine(transfer_);
  transfer_ = StartCoroutine(TransferCoin(collector));
}

void EnterUpgradeArea::OnTriggerExit(Collider* other) {
  if (!other) return;
  ICoinCollector* collector = other->GetComponent<ICoinCollector>();
  if (!collector) return;
  // The running transfer sees this at its next step and ends.
  enteredArea = false;
  collector->ResetFilledOnce();
}

// The collector is held by a checked reference: it may be destroyed between two coins.
Routine EnterUpgradeArea::TransferCoin(ICoinCollector* target) {
  Ref<ICoinCollector> collector = target;
  co_await WaitForSeconds{waitTime};
  LogInfo("CoinTransferCoroutineStarted");
  while (enteredArea) {
    ICoinCollector* c = collector.get();
    // A collector destroyed under the figure sends no exit; left set, the flag
    // would keep every other collector from taking coins for the rest of the level.
    if (!c) {
      enteredArea = false;
      co_return;
    }
    if (c->FilledOnce() || CarriedCoins() == 0) co_return;
    Transform* coin = silverCoinHolder->transform()->GetChild(0);
    if (auto* col = coin->GetComponent<Collider>()) col->SetEnabled(false);
    GameObject* destination = c->ShareCoinDestination();
    coin->SetParent(destination ? destination->transform() : nullptr, true);
    c->CollectCoin();
    if (CarriedCoins() == 0 || c->isFull()) {
      LogInfo("Inside Stop Transfer");
      enteredArea = false;
      co_return;
    }
    if (UiManager* ui = UiManager::instance.get(); ui && ui->griscount)
      ui->griscount->SetText(std::to_string(CarriedCoins()));
    if (SoundManager::instance) SoundManager::instance->Play("tagto");
    co_await WaitForSeconds{kCoinInterval};
  }
}

}  // namespace fl
