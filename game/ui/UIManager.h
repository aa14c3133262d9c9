#pragma once
// The full-screen panels of the gameplay scene: at most one screen shows at a time.
// Screen indices: 0 lose, 1 campaign map, 3 the panel after the map, 4 win,
// 5 skin unlock progress (2 is activated by no code). Also shows the city-captured
// banner, the game-complete panel, the pause menu and the rewarded-ad popup, which
// are separate objects and are not cleared with the screens.
#include <vector>

#include "engine/core/GameObject.h"

namespace fl {

class LevelSpawnManager;
class LevelLoadManager;
class TilesScript;

class UIManager : public Behaviour {
 public:
  static inline Ref<UIManager> instance;

  std::vector<Ref<GameObject>> uiScreens;  // at least six entries in a real scene
  Ref<GameObject> CityCompleteScreen;      // the city-captured banner; carries a CityCompleteScreen
  Ref<GameObject> GameCompleteUI;          // shown once the last level has been won
  Ref<GameObject> AdvertPermissionUI;      // asks before a rewarded ad; may be empty
  Ref<GameObject> PauseMenuUI;             // may be empty

  static constexpr float kCityBannerSeconds = 6.0f;  // game time the city banner stays

  // Hides every screen, then shows the one at `index` (ignored when out of range).
  void ActivateScreen(int index);
  void DeactivateAllScreens();
  void DeactivateSpecificScreen(int index);

  // Handler of the tile change: names the captured city and the new one for 6 s.
  void ActivateCityCompleteScreen(TilesScript* newTileScript, TilesScript* oldTileScript);
  // Handler of the game-complete event.
  void ActivateGameCompleteUI();
  // Pauses and asks before a rewarded ad; with no popup set the pause is undone at once.
  void ActivateAdvertUI();
  void ActivatePauseMenu();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine ConnectEvents();
  Routine HideCityBanner();
  // Where the handlers were subscribed, so they are removed from the same lists.
  Ref<LevelSpawnManager> tileSource_;
  Ref<LevelLoadManager> completeSource_;
  Coroutine connecting_;  // the pending subscription; stopped when disabled, since disabling alone does not stop it
};

}  // namespace fl
