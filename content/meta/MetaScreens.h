#pragma once
// The meta panels of the game in the house style: the rank widget of the win
// screen and the rank-up panel, the skin unlock progress screen, the campaign
// maps, the HUD's progress bar, objective banner, army-ready popup and state
// indicator, the settings panel, the debug panel and the skin shop.
#include <string>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace fl {
class GameObject;
class Slider;
class Transform;
class UIManager;
}  // namespace fl

namespace fl::content {

// While its object is active, shows `shown` and hides `hidden` (a panel's world
// preview, the menu controls a full-screen panel replaces); undone when it goes.
class ShowWithObject : public Behaviour {
 public:
  std::vector<Ref<GameObject>> shown, hidden;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// A progress slider (track and fill, not draggable) at `pos` with `size`.
Slider* MakeProgressSlider(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                           Color fill);

// Adds the rank badge, the next badge and the rank slider to the win panel, and
// the win screen's animation that starts the slider.
void AddRankWidget(Transform* winPanel, GameObject* winScreen);
// The rank-up panel: inactive until the win screen's Continue opens it.
GameObject* BuildRankUpPanel(Transform* canvas);

// Fills the skin unlock progress screen (screen 5): the figure's silhouette that
// fills up, the percentage, the unlocked character and the OK button.
void AddSkinProgress(Transform* panel, GameObject* screen);

// Fills the campaign map screen (screen 1): the map after the won level, the
// captured state, the completion and the OK button; the screen's animation fills it.
void AddMapScreen(Transform* panel, GameObject* screen);
// The map of the panel before the next level (screen 3), at `centre` with `size`.
void AddNextLevelMap(Transform* panel, Vector2 centre, float size);

// The settings panel (sound, music, vibration, rate, privacy), hidden; its close
// control hides it again.
GameObject* BuildSettingsPanel(Transform* canvas);
// The developer panel: health labels of two sliders, the slider value labels and
// the rank and unlock-progress reset buttons; hidden.
GameObject* BuildDebugPanel(Transform* canvas);
// The skin shop: a full-screen panel over the menu, hidden; the preview model
// stands at `previewAt` in the world, turned to the camera.
GameObject* BuildSkinShop(Transform* canvas, Vector3 previewAt, float previewScale);

// The HUD's level progress bar (flag markers, a cup), objective banner, army-ready
// popup with its close control, and the blinking indicator on the bar's current end.
void AddHudWidgets(Transform* hud);

}  // namespace fl::content
