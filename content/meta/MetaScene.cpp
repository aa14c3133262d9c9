#include "content/meta/MetaScene.h"

#include "content/meta/MetaContent.h"
#include "content/meta/MetaScreens.h"
#include "content/ui/UiKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameSettings.h"
#include "game/meta/PlayerRankManager.h"
#include "game/meta/SkinManager.h"
#include "game/services/GameReviewManager.h"
#include "game/ui/VibrationManager.h"

namespace fl::content {

GameObject* AddMetaManagers() {
  BuildScope scope;  // the lists are in place before the managers load their saved state
  GameObject* meta = GameObject::Create("Meta");
  auto* ranks = GameObject::Create("PlayerRankManager", meta->transform())->AddComponent<PlayerRankManager>();
  ranks->ranks = Ranks();
  auto* skins = GameObject::Create("SkinManager", meta->transform())->AddComponent<SkinManager>();
  for (const SO_PlayerSkin* s : Skins()) skins->playerSkins.push_back({s, true});
  // The settings panel of the menu toggles vibration too (the level has its own copy).
  GameObject::Create("VibrationManager", meta->transform())->AddComponent<VibrationManager>();
  return meta;
}

namespace {
// A round button on `parent` that shows `panel` on top of everything of its canvas.
void OpenWith(Button* button, GameObject* panel) {
  Ref<GameObject> ref = panel;
  button->onClick.Add(button, [ref] {
    if (GameObject* p = ref.get()) {
      p->transform()->SetAsLastSibling();
      p->SetActive(true);
    }
  });
}
}  // namespace

void AddMenuMeta(Transform* menuCanvas) {
  using namespace fl::ui;
  // The settings panel's rate button asks the review service of this scene.
  GameObject::Create("GameReviewManager")->AddComponent<GameReviewManager>();
  Button* settings = MakeIconButton("Settings Button", menuCanvas, Place::At({1, 1}, {-110, -110}, {140, 140}),
                                    "icon_settings", palette::kSecondary);
  Button* shop = MakeButton("Shop Button", menuCanvas, Place::At({0.5f, 0}, {0, 230}, {480, 140}), "SKINS",
                            palette::kOffer, "icon_shield");
  // The preview stands in front of the menu's diorama, facing the camera.
  // The menu's own controls step aside while the shop is open.
  std::vector<Ref<GameObject>> menuControls;
  for (int i = 0; i < menuCanvas->childCount(); ++i)
    if (GameObject* g = menuCanvas->GetChild(i)->gameObject(); g->GetComponent<RectTransform>())
      menuControls.emplace_back(g);
  GameObject* shopPanel = BuildSkinShop(menuCanvas, {0, 0, 4.5f}, 1.8f);
  if (auto* swap = shopPanel->GetComponent<ShowWithObject>()) swap->hidden = menuControls;
  OpenWith(shop, shopPanel);
  OpenWith(settings, BuildSettingsPanel(menuCanvas));
  if (GameSettings::devMode()) {
    Button* debug = MakeIconButton("Debug Button", menuCanvas, Place::At({1, 1}, {-110, -270}, {140, 140}), "icon_star",
                                   palette::kEnemy);
    OpenWith(debug, BuildDebugPanel(menuCanvas));
  }
}

void AddPauseSettings(Transform* pausePanel, Transform* canvas) {
  using namespace fl::ui;
  Button* settings = MakeIconButton("Pause Settings Button", pausePanel, Place::At({1, 1}, {-80, -80}, {110, 110}),
                                    "icon_settings", palette::kSecondary);
  OpenWith(settings, BuildSettingsPanel(canvas));
}

}  // namespace fl::content
