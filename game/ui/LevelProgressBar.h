#pragma once
// The level progress bar of the HUD: one segment per tile, a flag marker between
// tiles and a cup at the end, filled as the tiles' enemy zones fall.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace fl {

class EnemySpawnManager;
class RectTransform;
class Slider;
struct Prefab;

class LevelProgressBar : public Behaviour {
 public:
  const Prefab* flagImage = nullptr;  // marker between two tiles; may be empty
  const Prefab* winCup = nullptr;     // marker at the end; may be empty
  Ref<Slider> progressionBar;         // found on the same object when it starts; range set in the scene
  float progressAmount = 0;           // the value last written, 0 .. about 100
  std::vector<Ref<RectTransform>> spawnedFlagImages;
  float totalWidth = 0;  // the bar's width in its own rectangle, read when it starts
  Ref<RectTransform> sliderRectTransform;
  // 100 / tiles with integer division (3 tiles give 33, 7 give 14); 0 without tiles.
  float oneTilePercentage = 0;
  int currentLeveTiles = 0;

  void SetProgressBarAtStart(const std::string& levelName, int tiles);
  void SetFlagPositions();
  // Handler of the zone-destroyed event: fills the bar up to the current tile's share.
  void CalculateCompletePercentage(Transform* zone);
  void RefreshProgressBar(float value);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine ConnectEvents();
  Coroutine connecting_;
  Ref<EnemySpawnManager> zoneSource_;
};

}  // namespace fl
