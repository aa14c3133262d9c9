/*
 * Runs the capture of a flag in the older levels. A player's touch counts once the flag is the
 * only child left in its group, and then starts one of two timed coroutines: flagupdown for an
 * intermediate flag or falgwin for the last one. Both raise the saved flag level; flagupdown also
 * advances the flag count in UiManager, which decides how the next flag is treated, while falgwin
 * advances the saved level counter.
 */
#include "game/level/flagctr.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/SaveKeys.h"
#include "game/core/Tags.h"
#include "game/presentation/SoundManager.h"
#include "game/presentation/materailctr.h"
#include "game/ui/older/UiManager.h"
#include "game/units/ArmySpawnManager.h"

namespace fl {

namespace {

void Play(const char* sound) {
  if (SoundManager::instance) SoundManager::instance->Play(sound);
}

}  // namespace

// The enemy group of a flag are its siblings; the flag counts once it stands alone.
bool flagctr::IsLastInGroup() const {
  Transform* parent = transform()->parent();
  // The count includes the flag itself, so 1 means that no sibling is left. A flag without a
  // parent does not count as last.
  return parent && parent->childCount() == 1;
}

void flagctr::Update() {
  if (save::Get(save::kOlderLevel) != 0 || !IsLastInGroup()) return;
  if (UiManager* ui = UiManager::instance.get(); ui && ui->sahm4) ui->sahm4->SetActive(true);
}

void flagctr::OnTriggerEnter(Collider* other) {
  if (!other || !other->CompareTag(tags::kPlayer)) return;
  LogInfo("eeeen");
  if (!IsLastInGroup() || flago) return;
  // Set before a coroutine starts, so that walking in again during the sequence cannot start a
  // second one.
  flago = true;
  const int level = save::Get(save::kOlderLevel);
  const int taken = UiManager::instance ? UiManager::instance->flagcount : 0;
  // Level 2 takes flags 0 and 1 as intermediate and wins at taken = 2. The limit of 7 caps a level
  // at eight flags: level 9 has taken 0 to 6 as intermediate and wins at 7. Level 0 wins with its
  // first flag.
  if (level == 0 || level == taken || (level > taken && taken >= 7))
    StartCoroutine(falgwin());
  else if (level > taken)
    StartCoroutine(flagupdown());
}

void flagctr::PlayFlagAnimation() {
  if (transform()->childCount() == 0) return;
  if (auto* anim = transform()->GetChild(0)->GetComponent<Animator>()) anim->Play("flaganim");
}

void flagctr::TurnGreen() {
  UiManager* ui = UiManager::instance.get();
  if (!ui || !ui->green || transform()->childCount() == 0) return;
  if (auto* mesh = transform()->GetChild(0)->GetComponent<MeshRenderer>()) mesh->SetMaterial(ui->green);
}

void flagctr::RaiseFlagLevel() {
  const int value = save::Get(save::kOlderFlagLevel) + 1;
  save::Set(save::kOlderFlagLevel, value);
  if (UiManager* ui = UiManager::instance.get(); ui && ui->flaglvl) ui->flaglvl->SetText(std::to_string(value));
}

Routine flagctr::flagupdown() {
  PlayFlagAnimation();
  Play("flag");
  co_await WaitForSeconds{1.0f};
  TurnGreen();
  co_await WaitForSeconds{1.0f};
  RaiseFlagLevel();
  Play("win");
  co_await WaitForSeconds{0.5f};
  // The instance is looked up again after each wait instead of keeping a pointer across it, since
  // it may have changed meanwhile.
  if (UiManager* ui = UiManager::instance.get()) {
    if (ui->allmaterial) {
      ui->allmaterial->v = transform()->position();
      ui->allmaterial->go = true;
    }
    // The count is read before it is incremented, so the first capture shows marker 0. Captures
    // beyond the end of the list show no marker but are still counted.
    const int taken = ui->flagcount;
    if (taken >= 0 && taken < static_cast<int>(ui->flapenempos.size()))
      if (GameObject* marker = ui->flapenempos[static_cast<size_t>(taken)].get()) marker->SetActive(true);
    // The flagdown signal stays up for the 1.5 s wait below; the units are discarded and the flag
    // is destroyed only after that.
    ui->flagdown = true;
    ++ui->flagcount;
  }
  co_await WaitForSeconds{1.5f};
  if (UiManager::instance) UiManager::instance->flagdown = false;
  if (ArmySpawnManager::instance) ArmySpawnManager::instance->DiscardAllUnits();
  Destroy(gameObject());
}

Routine flagctr::falgwin() {
  LogInfo("flag Win");
  PlayFlagAnimation();
  Play("flag");
  co_await WaitForSeconds{1.0f};
  TurnGreen();
  if (UiManager* ui = UiManager::instance.get(); ui && ui->wineffect) ui->wineffect->SetActive(true);
  Play("wingame");
  RaiseFlagLevel();
  co_await WaitForSeconds{3.0f};
  // Saved before the state changes, so that whatever reacts to GameSuccess already reads the
  // raised level. This happens 4 s after the touch.
  save::Set(save::kOlderLevel, save::Get(save::kOlderLevel) + 1);
  if (GameManager::instance) GameManager::instance->ChangeGameState(GameStates::GameSuccess);
}

void flagctr::wingm() {
  LogInfo("win");
  // Raises the level on each call, without looking at flago or at the group.
  save::Set(save::kOlderLevel, save::Get(save::kOlderLevel) + 1);
  if (UiManager::instance) UiManager::instance->btn_retry();
}

}  // namespace fl
