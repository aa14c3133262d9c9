#include "content/screens/Screens.h"

#include <string>

#include "content/meta/MetaScreens.h"
#include "content/ui/UiKit.h"
#include "game/core/LevelManager.h"
#include "game/ui/CityCompleteScreen.h"
#include "game/ui/DemoCompleteScript.h"
#include "game/ui/GameOverUI.h"
#include "game/ui/GameplayUI.h"
#include "game/ui/InfoIndicatorTextBox.h"
#include "game/ui/LevelNameIndicator.h"
#include "game/ui/UIManager.h"
#include "game/ui/older/UiManager.h"
#include "game/ui/WinTitleSetter.h"
#include "game/ui/WinUIScript.h"

namespace fl::content {

using namespace fl::ui;

namespace {

constexpr int kScreensSortingOrder = 20;
constexpr float kHudRowY = -95;  // centre of the HUD's top row, from the top edge (1080 x 1920 units)

// A full-screen holder: a dimmed backdrop and a centred white panel; the panel is returned.
Image* MakeScreen(const std::string& name, Transform* parent, Vector2 panelSize, GameObject** root) {
  RectTransform* holder = MakeRect(name, parent, Place::Fill());
  *root = holder->gameObject();
  MakeImage(name + " Dim", holder->transform(), Place::Fill(), "pixel", ui::palette::kDim);
  return MakePanel(name + " Panel", holder->transform(), Place::At({0.5f, 0.5f}, {0, 0}, panelSize));
}

Text* MakeTitle(Transform* panel, float top, std::string_view text, Color color) {
  return MakeText("Title", panel, Place::At({0.5f, 1}, {0, top}, {760, 140}), text, 92, color, TextAnchor::MiddleCenter,
                  true);
}

// One "label ........ number" row of the end-of-level summary; the number carries `T`.
template <class T>
void AddStatRow(Transform* panel, float y, std::string_view label, std::string_view icon, Color iconColor) {
  RectTransform* row = MakeRect(std::string(label) + " Row", panel, Place::At({0.5f, 0.5f}, {0, y}, {700, 90}));
  MakeImage("Icon", row->transform(), Place{{0, 0.5f}, {0, 0.5f}, {36, 0}, {64, 64}, {0.5f, 0.5f}}, icon, iconColor)
      ->raycastTarget = false;
  Text* name = MakeText("Label", row->transform(), Place{{0, 0}, {0.8f, 1}, {84, 0}, {-84, 0}, {0, 0.5f}}, label, 48,
                        palette::kText, TextAnchor::MiddleLeft);
  name->bestFit = true;
  name->bestFitMinSize = 32;
  Text* number = MakeText("Value", row->transform(), Place{{0.8f, 0}, {1, 1}, {0, 0}, {0, 0}, {1, 0.5f}}, "0", 60,
                          palette::kText, TextAnchor::MiddleRight, true);
  number->gameObject()->AddComponent<T>();
}

void AddSummary(Transform* panel, float top) {
  AddStatRow<EnemiesKilledText>(panel, top, "Enemies defeated", "icon_star", palette::kEnemy);
  AddStatRow<AlliesDiedText>(panel, top - 100, "Allies lost", "icon_shield", palette::kAlly);
  AddStatRow<CoinsCollectedScript>(panel, top - 200, "Gold collected", "coin_gold", Color::white());
}

}  // namespace

// A coin chip of the HUD: a white pill with the coin icon and the count.
Text* MakeCoinChip(const std::string& name, Transform* parent, float y, std::string_view icon, float x) {
  Image* chip = MakeImage(name, parent, Place::At({0, 1}, {x, y}, {kCoinChipWidth, 100}), "pill", palette::kPanel);
  chip->raycastTarget = false;
  MakeImage(name + " Icon", chip->transform(), Place{{0, 0.5f}, {0, 0.5f}, {50, 0}, {76, 76}, {0.5f, 0.5f}}, icon,
            Color::white())
      ->raycastTarget = false;
  return MakeText(name + " Count", chip->transform(), Place{{0, 0}, {1, 1}, {50, 0}, {-100, 0}}, "0", 60,
                  palette::kText, TextAnchor::MiddleCenter, true);
}

UIManager* BuildScreens(Transform* canvasParent) {
  GameObject* canvas = MakeCanvas("Screens", canvasParent, kScreensSortingOrder);
  Transform* root = canvas->transform();
  auto* screens = GameObject::Create("UIManager", root)->AddComponent<UIManager>();
  Ref<UIManager> screensRef = screens;

  // The HUD: carried coins at the top left, the fight button above the joystick.
  GameObject* hud = MakeRect("Gameplay HUD", root, Place::Fill())->gameObject();
  auto* gameplay = hud->AddComponent<GameplayUI>();
  hud->AddComponent<GameplayUI1>();
  // One row at the top (at most 12 % of the height with the health bar under it),
  // so the field below stays free: silver, gold, the level pill, the pause button.
  gameplay->silverCoinText = MakeCoinChip("Silver Coins", hud->transform(), kHudRowY, "coin_silver", 160);
  gameplay->goldCoinText = MakeCoinChip("Gold Coins", hud->transform(), kHudRowY, "coin_gold", 430);
  Button* fight = MakeButton("Fight Button", hud->transform(), Place::At({0.5f, 0}, {0, 380}, {520, 170}), "FIGHT",
                             palette::kGo, "icon_flag");
  gameplay->fightButton = fight->gameObject();
  fight->onClick.Add(gameplay, &GameplayUI::StartFight);
  fight->gameObject()->SetActive(false);
  AddHudWidgets(hud->transform());
  // Inside a scene build the holder has not registered yet: look for it too.
  UiManager* older = UiManager::instance.get();
  if (!older) older = FindObjectOfType<UiManager>();
  if (older) {
    // The older holder writes "Level N" from the older level counter when it starts.
    // On a pill, so city names floating over the world never run into it.
    Image* pill = MakeImage("Level Pill", hud->transform(), Place::At({0, 1}, {735, kHudRowY}, {310, 100}), "pill",
                            palette::kPanel);
    pill->raycastTarget = false;
    older->LevelText = MakeText("Level Text", pill->transform(), Place::Fill(), "", 54, palette::kText,
                                TextAnchor::MiddleCenter, true);
    older->buttonfight = fight->gameObject();
    older->griscount = gameplay->silverCoinText;
    older->goldcount = gameplay->goldCoinText;
  }

  GameObject* table[6] = {};

  // 0: lost.
  Image* lose = MakeScreen("Lose Screen", root, {860, 1080}, &table[0]);
  auto* gameOver = table[0]->AddComponent<GameOverUI>();
  Ref<GameOverUI> gameOverRef = gameOver;
  MakeTitle(lose->transform(), -120, "DEFEATED", palette::kEnemy);
  MakeText("Subtitle", lose->transform(), Place::At({0.5f, 1}, {0, -230}, {760, 80}), "Your figure has fallen", 50,
           palette::kSecondary);
  AddSummary(lose->transform(), 120);
  Button* retry = MakeButton("Retry Button", lose->transform(), Place::At({0.5f, 0}, {0, 280}, {560, 160}), "RETRY",
                             palette::kGo, "icon_retry");
  retry->onClick.Add(retry, [gameOverRef] {
    if (GameOverUI* g = gameOverRef.get()) g->RetryButtonFunction();
  });
  Button* home = MakeButton("Home Button", lose->transform(), Place::At({0.5f, 0}, {0, 100}, {560, 140}), "HOME",
                            palette::kSecondary, "icon_home");
  home->onClick.Add(home, [gameOverRef] {
    if (GameOverUI* g = gameOverRef.get()) g->HomeButtonFunction();
  });

  // 1: the campaign map after a won level.
  Image* map = MakeScreen("Map Screen", root, {860, 1420}, &table[1]);
  MakeTitle(map->transform(), -110, "CAMPAIGN", palette::kAllyDark);
  AddMapScreen(map->transform(), table[1]);

  // 2: free for a scene control.
  table[2] = MakeRect("Free Screen", root, Place::Fill())->gameObject();

  // 3: the panel from which the next level starts.
  Image* next = MakeScreen("Next Level Screen", root, {860, 1300}, &table[3]);
  MakeTitle(next->transform(), -110, "NEXT BATTLE", palette::kAllyDark);
  AddNextLevelMap(next->transform(), {0, 170}, 540);
  MakeText("Level Label", next->transform(), Place::At({0.5f, 0.5f}, {0, -170}, {760, 80}), "Up next", 50,
           palette::kSecondary);
  MakeText("Level Name", next->transform(), Place::At({0.5f, 0.5f}, {0, -260}, {760, 110}), "", 72, palette::kText,
           TextAnchor::MiddleCenter, true)
      ->gameObject()
      ->AddComponent<LevelNameIndicator>();
  Button* play = MakeButton("Next Level Button", next->transform(), Place::At({0.5f, 0}, {0, 150}, {760, 170}),
                            "NEXT LEVEL", palette::kGo, "icon_play");
  play->onClick.Add(play, [] {
    if (LevelManager* level = LevelManager::instance.get()) level->LoadNextLevel();
  });

  // 4: won.
  Image* win = MakeScreen("Win Screen", root, {860, 1160}, &table[4]);
  table[4]->AddComponent<WinUIScript>();
  MakeTitle(win->transform(), -120, "VICTORY!", palette::kGo);
  MakeText("Won Level", win->transform(), Place::At({0.5f, 1}, {0, -240}, {760, 90}), "", 60, palette::kText,
           TextAnchor::MiddleCenter, true)
      ->gameObject()
      ->AddComponent<WinTitleSetter>();
  AddRankWidget(win->transform(), table[4]);
  AddSummary(win->transform(), -60);
  Button* goOn = MakeButton("Continue Button", win->transform(), Place::At({0.5f, 0}, {0, 130}, {640, 160}), "CONTINUE",
                            palette::kGo, "icon_arrow");
  // Continue opens the rank-up panel, which grants the won level's points.
  Ref<GameObject> rankUp = BuildRankUpPanel(root);
  goOn->onClick.Add(goOn, [screensRef, rankUp] {
    if (UIManager* ui = screensRef.get()) ui->DeactivateAllScreens();
    if (GameObject* panel = rankUp.get()) panel->SetActive(true);
  });

  // 5: skin unlock progress.
  Image* skins = MakeScreen("Skin Progress Screen", root, {860, 1000}, &table[5]);
  MakeTitle(skins->transform(), -110, "NEW GEAR", palette::kAllyDark);
  AddSkinProgress(skins->transform(), table[5]);

  for (GameObject* screen : table) screens->uiScreens.emplace_back(screen);

  // The city banner across the top of the screen; it never blocks input.
  GameObject* bannerRoot =
      MakeRect("City Complete Screen", root, Place::At({0.5f, 1}, {0, -480}, {900, 230}))->gameObject();
  Image* banner = MakePanel("City Complete Banner", bannerRoot->transform(), Place::Fill());
  banner->raycastTarget = false;
  auto* city = bannerRoot->AddComponent<CityCompleteScreen>();
  MakeText("Captured Label", banner->transform(), Place::At({0.5f, 1}, {0, -50}, {820, 60}), "CITY CAPTURED", 44,
           palette::kGo, TextAnchor::MiddleCenter, true);
  city->oldCityText = MakeText("Old City", banner->transform(), Place::At({0.5f, 0.5f}, {0, -5}, {820, 80}), "", 64,
                               palette::kText, TextAnchor::MiddleCenter, true);
  MakeText("Next Label", banner->transform(), Place{{0.5f, 0}, {0.5f, 0}, {-20, 45}, {300, 60}, {1, 0.5f}}, "Next:", 44,
           palette::kSecondary, TextAnchor::MiddleRight);
  city->newCityText =
      MakeText("New City", banner->transform(), Place{{0.5f, 0}, {0.5f, 0}, {0, 45}, {420, 60}, {0, 0.5f}}, "", 44,
               palette::kAllyDark, TextAnchor::MiddleLeft, true);
  screens->CityCompleteScreen = bannerRoot;

  // The game-complete panel, drawn over the screens.
  GameObject* complete = nullptr;
  Image* done = MakeScreen("Game Complete", root, {860, 760}, &complete);
  complete->AddComponent<DemoCompleteScript>();
  MakeTitle(done->transform(), -120, "CAMPAIGN WON", palette::kAllyDark);
  MakeText("Message", done->transform(), Place::At({0.5f, 0.5f}, {0, 30}, {740, 200}),
           "You have won every level.\nMore battles are coming soon.", 50, palette::kText);
  Button* close =
      MakeButton("OK Button", done->transform(), Place::At({0.5f, 0}, {0, 120}, {480, 150}), "OK", palette::kGo);
  Ref<GameObject> completeRef = complete;
  close->onClick.Add(close, [completeRef] {
    if (GameObject* c = completeRef.get()) c->SetActive(false);
  });
  screens->GameCompleteUI = complete;

  screens->DeactivateAllScreens();
  bannerRoot->SetActive(false);
  complete->SetActive(false);
  return screens;
}

}  // namespace fl::content
