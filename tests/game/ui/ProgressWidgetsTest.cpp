// The HUD's level progress bar, objective banner, army-ready popup and blinking indicator.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/MyGameEventsManager.h"
#include "game/level/EnemySpawnManager.h"
#include "game/level/LevelSpawnManager.h"
#include "game/ui/LevelProgressBar.h"
#include "game/ui/ObjectiveUI.h"
#include "support/GameFixture.h"

namespace fl::test {
namespace {

// Builds each widget from bare objects in code. MakeBar supplies a bar with known numbers, a width
// of 800 and a slider maximum of 100, so that positions and shares can be worked out by hand.
class ProgressWidgetsTest : public GameFixture {
 protected:
  // A bar 800 units wide with marker and cup templates; started.
  LevelProgressBar* MakeBar(bool withFlag = true) {
    RectTransform* rt = RectTransform::Create("Bar");
    rt->SetSizeDelta({800, 40});
    rt->gameObject()->AddComponent<Slider>()->maxValue = 100;
    auto* bar = rt->gameObject()->AddComponent<LevelProgressBar>();
    // The templates are static locals, so they are registered once however many bars the tests
    // build.
    static const Prefab* marker = PrefabRegistry::Register(
        "TestMarker", Prefab{"Marker", [](GameObject* root) { root->AddComponent<RectTransform>(); }});
    static const Prefab* cup = PrefabRegistry::Register(
        "TestCup", Prefab{"Cup", [](GameObject* root) { root->AddComponent<RectTransform>(); }});
    if (withFlag) bar->flagImage = marker;
    bar->winCup = cup;
    Step();
    return bar;
  }
  int Children(LevelProgressBar* bar, const std::string& name) {
    int n = 0;
    // Counts direct children only; each comparison adds 1 or 0. Spawned copies carry the
    // template's name with (Clone) added, which is why the tests search for that form.
    for (int i = 0; i < bar->transform()->childCount(); ++i) n += bar->transform()->GetChild(i)->name() == name;
    return n;
  }
};

TEST_F(ProgressWidgetsTest, ShareOfOneTileUsesIntegerDivision) {
  LevelProgressBar* bar = MakeBar();
  struct Case {
    int tiles;
    float share;
  };
  // The share is 100 divided by the tile count with the remainder dropped: 100 / 3 gives 33 and
  // 100 / 7 gives 14. Zero tiles must give 0 and not divide by zero.
  for (Case c : {Case{0, 0}, Case{1, 100}, Case{3, 33}, Case{7, 14}}) {
    bar->SetProgressBarAtStart("unused", c.tiles);
    EXPECT_FLOAT_EQ(bar->oneTilePercentage, c.share) << c.tiles;
  }
}

TEST_F(ProgressWidgetsTest, MarkersSitBetweenTilesAndTheCupAtTheEnd) {
  LevelProgressBar* one = MakeBar();
  EXPECT_FLOAT_EQ(one->totalWidth, 800);
  one->SetProgressBarAtStart("", 1);
  EXPECT_TRUE(one->spawnedFlagImages.empty());
  EXPECT_EQ(Children(one, "Cup(Clone)"), 1) << "one tile: only the cup";

  LevelProgressBar* four = MakeBar();
  four->SetProgressBarAtStart("", 4);
  // Markers stand only on the borders between tiles, so four tiles need three. They are 800 / 4 =
  // 200 apart, at 200, 400 and 600, and the end of the bar is left to the cup.
  ASSERT_EQ(four->spawnedFlagImages.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    RectTransform* m = four->spawnedFlagImages[static_cast<size_t>(i)].get();
    EXPECT_FLOAT_EQ(m->anchoredPosition().x, 200.0f * (i + 1));
    // Both anchors sit at the middle of the left edge, so the x positions above are distances from
    // the bar's start.
    EXPECT_EQ(m->anchorMin(), Vector2(0, 0.5f));
    EXPECT_EQ(m->anchorMax(), Vector2(0, 0.5f));
  }
  EXPECT_EQ(Children(four, "Cup(Clone)"), 1);

  LevelProgressBar* bare = MakeBar(false);
  Log::BeginCapture();
  bare->SetProgressBarAtStart("", 4);
  // Ending the capture hands back the collected lines, which are searched below for the message
  // about the missing flag.
  auto lines = Log::EndCapture();
  EXPECT_TRUE(bare->spawnedFlagImages.empty());
  EXPECT_EQ(Children(bare, "Cup(Clone)"), 0) << "without a flag marker no cup either";
  bool logged = false;
  for (auto& l : lines) logged |= l.text == "Load flag image in progression slider";
  EXPECT_TRUE(logged);
}

TEST_F(ProgressWidgetsTest, FallenZonesFillTheBarTileByTile) {
  GameObject* holder = GameObject::Create("Managers");
  // The holder is switched off before the managers are added, so their own start-up does not run.
  // That is why the two instance pointers are set by hand below.
  holder->SetActive(false);
  auto* zones = holder->AddComponent<EnemySpawnManager>();
  auto* tiles = holder->AddComponent<LevelSpawnManager>();
  EnemySpawnManager::instance = zones;
  LevelSpawnManager::instance = tiles;
  // Two of the four zones are still listed, so half of the current tile counts as fallen.
  zones->totalEnemyZonesThisTile = 4;
  zones->spawnedEnemyZones = {GameObject::Create("Z1")->transform(), GameObject::Create("Z2")->transform()};
  tiles->currentActiveTile = 1;

  LevelProgressBar* bar = MakeBar();
  bar->SetProgressBarAtStart("", 3);
  bar->CalculateCompletePercentage(nullptr);
  // Three tiles give a share of 33 each. One finished tile adds 33 and half of the next adds 16.5,
  // together 49.5.
  EXPECT_FLOAT_EQ(bar->progressAmount, 49.5f);
  EXPECT_FLOAT_EQ(bar->progressionBar->value(), 49.5f);
}

TEST_F(ProgressWidgetsTest, BannerKeepsTheLastTextAndHidesOnDeactivation) {
  auto* hub = GameObject::Create("Hub")->AddComponent<MyGameEventsManager>();
  GameObject* root = GameObject::Create("Objective");
  auto* ui = root->AddComponent<ObjectiveUI>();
  GameObject* banner = GameObject::Create("Banner", root->transform());
  ui->objectiveTitle = banner->transform();
  ui->objectiveText = GameObject::Create("Text", banner->transform())->AddComponent<Text>();
  // Hidden at first, so the banner can become visible only through an objective event.
  banner->SetActive(false);
  Step(2);  // subscribed at the end of the first frame
  hub->ActivateObjectiveChanged("Unlock Barracks");
  // Two events in a row without a frame between them: the later text replaces the earlier one.
  hub->ActivateObjectiveChanged("Capture the flag");
  EXPECT_TRUE(banner->activeSelf());
  EXPECT_EQ(ui->objectiveText->text, "Capture the flag");
  hub->ActivateObjectiveDeativation();
  EXPECT_FALSE(banner->activeSelf());
  EXPECT_EQ(ui->objectiveText->text, "Capture the flag") << "hiding keeps the text";

  GameObject* popupRoot = GameObject::Create("Army Ready");
  auto* popup = popupRoot->AddComponent<ArmyReadyPopup>();
  GameObject* box = GameObject::Create("Box", popupRoot->transform());
  box->SetActive(false);
  popup->popupHolder = box->transform();
  Step(2);
  hub->ActivateMarchLineFull();
  EXPECT_TRUE(box->activeSelf());
  // Disabled components leave the hub.
  root->SetActive(false);
  // Switching off and on again without a step leaves the component active but not yet listening,
  // so the next event passes it by and the banner stays hidden.
  root->SetActive(true);
  banner->SetActive(false);
  hub->ActivateObjectiveChanged("too early");
  EXPECT_FALSE(banner->activeSelf()) << "re-subscribing waits for the end of the frame";
}

TEST_F(ProgressWidgetsTest, IndicatorSwitchesOnItsFirstFrameThenEveryPeriod) {
  GameObject* go = GameObject::Create("Indicator");
  auto* img = go->AddComponent<Image>();
  auto* blink = go->AddComponent<CurrentStateIndicator>();
  // The indicator starts with blickColor1 and changes to blickColor2 on this very frame, without
  // waiting for a period to pass.
  Step();
  EXPECT_EQ(img->color, blink->blickColor2) << "red at start, switched on the first frame";
  StepSeconds(0.5f);
  EXPECT_EQ(img->color, blink->blickColor2);
  // About 1.1 seconds have now passed since the first switch. The colour held at 0.5 seconds and
  // has changed back by now, so the period lies between the two.
  StepSeconds(0.6f);
  EXPECT_EQ(img->color, blink->blickColor1);
}

}  // namespace
}  // namespace fl::test
