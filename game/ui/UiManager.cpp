/*
 * Handles the sounds and flags for starting and losing a fight. losegm sets die, and the next
 * Update turns that into one delayed btn_retry call.
 */
#include "game/ui/UiManager.h"

#include "engine/core/Time.h"
#include "game/presentation/SoundManager.h"
#include "game/units/MarchLineManager.h"

namespace fl {

namespace {
void PlaySound(const char* name) {
  if (SoundManager::instance) SoundManager::instance->Play(name);
}
}  // namespace

// The first copy registers; later copies neither register nor go away.
void UiManager::Awake() {
  if (!instance) instance = this;
}

void UiManager::fightstart() {
  // The sounds play only while fight is still false, but the dot count is reset on every call.
  if (!fight) {
    PlaySound("charge");
    PlaySound("alarm");
  }
  fight = true;
  if (MarchLineManager::instance) MarchLineManager::instance->occupiedDotNumber = 0;
}

void UiManager::losegm() {
  PlaySound("hurt");
  // Detached before plr is destroyed, so the effect outlives it if it was a child.
  if (effectlose) effectlose->transform()->SetParent(nullptr);
  if (plr) Destroy(plr.get());
  if (effectlose) effectlose->SetActive(true);
  PlaySound("lose");
  die = true;
}

void UiManager::btn_retry() { PlaySound("click"); }

void UiManager::Update() {
  if (die) {
    // Cleared at once, so one loss starts one coroutine and not one per frame.
    die = false;
    StartCoroutine(diereld());
  }
}

Routine UiManager::diereld() {
  co_await WaitForSeconds{4.0f};
  btn_retry();
}

}  // namespace fl
