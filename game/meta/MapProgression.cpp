/*
 * Fills the map screen with the last won level and animates the completion bar. OnEnable copies
 * the loader's index, and the name, picture, percentage and bar all derive from that copy, so it
 * has to run before ActivateEffect. ActivateEffect writes the percentage and starts
 * FillSliderEffect, which moves the bar towards targetFillAmount.
 */
#include "game/meta/MapProgression.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/LevelLoadManager.h"
#include "game/presentation/SoundManager.h"
#include "game/ui/UIManager.h"

namespace fl {

void MapProgression::OnEnable() {
  if (const LevelLoadManager* levels = LevelLoadManager::instance.get()) currentLevelIndex = levels->currentLevelIndex;
  if (Image* img = stateImage.get()) img->sprite = ShowCapturedState();
  if (Text* t = stateNameText.get()) t->SetText(WonLevelName());
  if (Transform* map = captureMap.get()) map->gameObject()->SetActive(true);
}

void MapProgression::OnDisable() {
  if (Transform* map = captureMap.get()) map->gameObject()->SetActive(false);
}

std::string MapProgression::WonLevelName() const {
  const LevelLoadManager* levels = LevelLoadManager::instance.get();
  // The index points one past the won level: 4 gives level 3, while 0 gives -1 and so an empty
  // name.
  const int won = currentLevelIndex - 1;
  // The loader keeps any index inside its list; the map must not borrow another level's name.
  if (!levels || won < 0 || won >= static_cast<int>(levels->levels.size())) return {};
  return levels->ShareRequiredLevelName(won);
}

const Sprite* MapProgression::ShowCapturedState() const {
  const std::string name = WonLevelName();
  if (name.empty()) {
    Log::Info("Invalid level name found in map progression indicator");
    return nullptr;
  }
  // Pictures are matched by name, so their order in the list does not matter, and null entries are
  // skipped.
  for (const Sprite* s : stateImages)
    if (s && s->name == name) return s;
  return nullptr;
}

void MapProgression::ActivateEffect() {
  UpdateProgressText();
  UpdateMapImage();
}

void MapProgression::UpdateProgressText() {
  const LevelLoadManager* levels = LevelLoadManager::instance.get();
  if (!levels || levels->levels.empty()) return;
  // The casts avoid integer division: index 5 of 20 levels gives 0.25 and the text "25%", where
  // whole numbers would give 0.
  const float percent = static_cast<float>(currentLevelIndex) / static_cast<float>(levels->levels.size()) * 100.0f;
  if (Text* t = progressText.get()) t->SetText(std::to_string(Mathf::RoundToInt(percent)) + "%");
}

void MapProgression::UpdateMapImage() {
  const LevelLoadManager* levels = LevelLoadManager::instance.get();
  if (!levels || levels->levels.empty() || !fillImage) return;
  targetFillAmount = static_cast<float>(currentLevelIndex) / static_cast<float>(levels->levels.size());
  // Stops a fill still in progress, since two routines would otherwise write the same bar.
  if (fillRoutine) StopCoroutine(fillRoutine);
  fillRoutine = StartCoroutine(FillSliderEffect());
}

Routine MapProgression::FillSliderEffect() {
  Image* fill = fillImage.get();
  float value = fill ? fill->fillAmount : 0.0f;
  Log::Info("Fill");
  // The bar continues from its present value: at 0.2 per second, going from 0.25 to 0.5 takes
  // about 1.25 s. A bar already at or above the target skips the loop and is set straight to it
  // below.
  while (value < targetFillAmount) {
    value += fillSpeed * Time::deltaTime;
    if (Image* f = fillImage.get()) f->fillAmount = std::clamp(value, 0.0f, 1.0f);
    co_await NextFrame{};
  }
  if (Image* f = fillImage.get()) f->fillAmount = targetFillAmount;
  // Clears the handle so that UpdateMapImage does not try to stop a routine that has finished.
  fillRoutine = {};
}

void MapProgression::OkButtonFunction() {
  if (UIManager* ui = UIManager::instance.get()) ui->ActivateScreen(kNextLevelScreen);
  if (SoundManager* sm = SoundManager::instance.get()) sm->Play("ButtonClick");
}

void MapProgression::PlayWooshSound() {
  if (SoundManager* sm = SoundManager::instance.get()) sm->Play("Whoosh");
}

}  // namespace fl
