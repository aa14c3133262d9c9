/*
 * Pays the saved gold out one coin at a time in a coroutine that a finished hold starts and the
 * player's exit stops. Each round spawns a coin, lowers the saved amount by one and refreshes the
 * label. The flag and the coroutine handle are cleared together whenever the transfer ends.
 */
#include "game/buildings/StorageBoxScript.h"

#include <string>

#include "engine/core/Prefab.h"
#include "engine/ui/Text.h"
#include "game/core/LevelManager.h"
#include "game/economy/GameCurrencyManager.h"

namespace fl {

namespace {
int SavedGold() { return GameCurrencyManager::instance ? GameCurrencyManager::instance->LoadCurrencyAmount(0) : 0; }
}  // namespace

void StorageBoxScript::Start() { UpdateText(); }

void StorageBoxScript::UpdateText() {
  if (Text* text = coinsIndicator.get()) text->SetText(std::to_string(SavedGold()));
}

void StorageBoxScript::OnWaitDone() {
  if (transferRoutine) StopCoroutine(transferRoutine);
  startCoinsTransfer = true;
  transferRoutine = {};
  // The routine runs up to its first wait at once and may already be over.
  const Coroutine started = StartCoroutine(TransferCoins());
  // With no gold saved, the routine has already cleared both fields by now; storing the handle
  // would make a finished transfer look like a running one.
  if (startCoinsTransfer) transferRoutine = started;
}

Routine StorageBoxScript::TransferCoins() {
  while (true) {
    GameCurrencyManager* bank = GameCurrencyManager::instance.get();
    // Read again each round, so changes made elsewhere count. If nothing else touches it, 3 gold
    // gives coins at 0, 0.5 and 1 s, and the round at 1.5 s finds 0 and ends.
    const int gold = SavedGold();
    LevelManager* level = LevelManager::instance.get();
    Transform* figure = level ? level->playerTransform.get() : nullptr;
    if (!bank || gold <= 0 || !figure || !goldCoinTemplate) break;
    Instantiate(goldCoinTemplate, figure->position(), Quaternion::identity());
    bank->SaveGoldCoinAmount(gold - 1);
    ++given_;
    UpdateText();
    co_await WaitForSeconds{transferRate};
  }
  startCoinsTransfer = false;
  transferRoutine = {};
}

void StorageBoxScript::PlayerExitedTrigger() {
  startCoinsTransfer = false;
  if (transferRoutine) StopCoroutine(transferRoutine);
  transferRoutine = {};
}

}  // namespace fl
