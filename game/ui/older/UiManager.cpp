/*
 * Fills the older HUD's labels from the save, raises the fight flag and runs the lose sequence.
 * losegm only marks the loss in `die`; the next Update takes the mark down and starts diereld,
 * which waits and then plays the retry click.
 */
#include "game/ui/older/UiManager.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/core/LoadingScreen.h"
#include "game/core/SaveKeys.h"
#include "game/core/SceneNames.h"
#include "game/core/older/gamemanager.h"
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

void UiManager::Start() {
  const int level = save::Get(save::kOlderLevel);
  // The saved level counts from 0, so a stored 0 reads "Level 1".
  if (LevelText) LevelText->SetText("Level " + std::to_string(level + 1));
  if (flaglvl) flaglvl->SetText(std::to_string(save::Get(save::kOlderFlagLevel)));
  if (level > 0)
    for (Ref<GameObject>* hint : {&sahm1, &sahm2, &sahm3, &sahm4})
      if (GameObject* g = hint->get()) Destroy(g);
}

void UiManager::fightstart() {
  if (!fight) {
    PlaySound("charge");
    PlaySound("alarm");
  }
  fight = true;
  if (MarchLineManager::instance) MarchLineManager::instance->occupiedDotNumber = 0;
}

void UiManager::losegm() {
  PlaySound("hurt");
  // Detached before the player is destroyed, because an effect parented under the player would go
  // with it.
  if (effectlose) effectlose->transform()->SetParent(nullptr);
  if (plr) Destroy(plr.get());
  if (effectlose) effectlose->SetActive(true);
  PlaySound("lose");
  die = true;
}

void UiManager::nextlvl() {
  const int next = save::Get(save::kOlderLevel) + 1;
  // Saved before the range check: with 5 levels, going on from index 4 stores 5 and loads nothing.
  save::Set(save::kOlderLevel, next);
  gamemanager* older = gamemanager::instance.get();
  if (!older || next >= static_cast<int>(older->LevelsContenu.size())) return;
  if (LoadingScreen* loading = LoadingScreen::Instance.get()) loading->StartCoroutine(loading->Load_Scene());
}

void UiManager::btn_retry() { PlaySound("click"); }

void UiManager::MainMenu() { SceneManager::LoadScene(scenes::kOlderMenu); }

void UiManager::Update() {
  if (die) {
    // Lowered first, so one losegm call starts one coroutine and not one per frame.
    die = false;
    StartCoroutine(diereld());
  }
  if (SoundManager* sounds = SoundManager::instance.get()) {
    sounds->adsmytim -= Time::deltaTime;
    // Restarts at a full 60; any overshoot below zero is dropped.
    if (sounds->adsmytim <= 0) sounds->adsmytim = 60;
  }
}

Routine UiManager::diereld() {
  co_await WaitForSeconds{kRetryDelay};
  btn_retry();
}

}  // namespace fl
