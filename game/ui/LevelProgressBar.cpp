/*
 * Turns destroyed enemy zones into a slider value. After enabling, a coroutine waits for the end
 * of the frame, subscribes to the zone event and lays out the markers from the level's city count.
 * Each zone event then recomputes the value from the active tile and its completed share. The
 * layout relies on totalWidth from Start, and the value on oneTilePercentage from
 * SetProgressBarAtStart, so both have to be set first.
 */
#include "game/ui/LevelProgressBar.h"

#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/core/LevelLoadManager.h"
#include "game/level/EnemySpawnManager.h"
#include "game/level/LevelSpawnManager.h"
#include "game/level/SO_Level.h"

namespace fl {

void LevelProgressBar::Start() {
  progressionBar = GetComponent<Slider>();
  progressAmount = 0;
  if (Slider* s = progressionBar.get()) s->SetValueWithoutNotify(0);
  sliderRectTransform = GetComponent<RectTransform>();
  if (RectTransform* rt = sliderRectTransform.get()) totalWidth = rt->rect().width;
}

void LevelProgressBar::OnEnable() { connecting_ = StartCoroutine(ConnectEvents()); }

Routine LevelProgressBar::ConnectEvents() {
  // The markers placed below need totalWidth, which Start sets, so this setup must not run ahead
  // of Start.
  co_await WaitForEndOfFrame{};
  connecting_ = {};
  if (EnemySpawnManager* zones = EnemySpawnManager::instance.get()) {
    zones->onEnemyZoneDestroyed.Add(this, &LevelProgressBar::CalculateCompletePercentage);
    zoneSource_ = zones;
  }
  if (LevelLoadManager* levels = LevelLoadManager::instance.get())
    if (const SO_Level* level = levels->ShareCurrentLevel())
      SetProgressBarAtStart(level->name, static_cast<int>(level->cities.size()));
}

void LevelProgressBar::OnDisable() {
  if (connecting_) StopCoroutine(connecting_);
  connecting_ = {};
  if (EnemySpawnManager* zones = zoneSource_.get())
    zones->onEnemyZoneDestroyed.Remove(this, &LevelProgressBar::CalculateCompletePercentage);
  zoneSource_ = nullptr;
}

void LevelProgressBar::SetProgressBarAtStart(const std::string&, int tiles) {
  Log::Info("Setting Progress bar");
  oneTilePercentage = tiles > 0 ? static_cast<float>(100 / tiles) : 0.0f;
  currentLeveTiles = tiles;
  SetFlagPositions();
}

void LevelProgressBar::SetFlagPositions() {
  if (!flagImage) {
    Log::Info("Load flag image in progression slider");
    return;
  }
  // Starting at 1 puts flags only between tiles: 3 tiles over a width of 600 give positions 200
  // and 400, and a single tile gives none.
  for (int i = 1; i < currentLeveTiles; ++i) {
    GameObject* marker = Instantiate(flagImage, transform());
    auto* rt = marker ? marker->GetComponent<RectTransform>() : nullptr;
    if (!rt) continue;
    rt->SetAnchors({0, 0.5f}, {0, 0.5f});
    rt->SetAnchoredPosition({totalWidth / static_cast<float>(currentLeveTiles) * static_cast<float>(i), 0});
    spawnedFlagImages.emplace_back(rt);
  }
  if (winCup) {
    GameObject* cup = Instantiate(winCup, transform());
    if (auto* rt = cup ? cup->GetComponent<RectTransform>() : nullptr) {
      rt->SetAnchors({0, 0.5f}, {0, 0.5f});
      // The anchor is the left edge, so an offset of the full width lands on the right end.
      rt->SetAnchoredPosition({totalWidth, 0});
    }
  }
}

void LevelProgressBar::CalculateCompletePercentage(Transform*) {
  Log::Info("Calculating level percentage");
  const EnemySpawnManager* zones = EnemySpawnManager::instance.get();
  const LevelSpawnManager* tiles = LevelSpawnManager::instance.get();
  // Without the zone manager the share counts as 0, and without the tile manager the first tile is
  // assumed.
  const float p = zones ? zones->ShareCurrentTileCompletePercentage() : 0.0f;
  const int tile = tiles ? tiles->currentActiveTile : 0;
  // The current tile's share plus the tiles before it: with 3 tiles, tile 1 and p = 0.5 this is
  // 16.5 + 33 = 49.5.
  progressAmount = p * oneTilePercentage + oneTilePercentage * static_cast<float>(tile);
  if (Slider* s = progressionBar.get()) s->SetValueWithoutNotify(progressAmount);
}

void LevelProgressBar::RefreshProgressBar(float value) {
  if (Slider* s = progressionBar.get()) s->SetValueWithoutNotify(value);
}

}  // namespace fl
