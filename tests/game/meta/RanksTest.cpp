// Rank points, promotion, the rank-up panel and the win screen's rank slider.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "content/meta/MetaContent.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/SaveKeys.h"
#include "game/meta/PlayerRankManager.h"
#include "game/meta/RankIndicatorScript.h"
#include "game/meta/RankUPUI.h"
#include "tests/game/meta/MetaFixture.h"

namespace fl::test {
namespace {

// Exercises the climb through the ranks, from points to promotion to display. Enabling the
// RankUPUI panel grants the points of the level just won to PlayerRankManager, which raises the
// rank by one step if the total has reached the current rank's threshold. On a promotion the panel
// stays until OkButtonFunction pays the gold and opens screen 5; otherwise it hides itself and
// opens screen 5 directly. Win depends on that order: it stores the level index first and then
// enables the panel built by MakePanel. RankIndicatorScript turns the same total into a slider
// position, and the file tests check the rank list the climb is based on.
class RanksTest : public MetaFixture {
 protected:
  PlayerRankManager* MakeManager(std::vector<int> thresholds) {
    GameObject* go = GameObject::Create("Ranks");
    // The object is off while the ranks are filled in, because the manager loads and clamps the
    // stored rank against that list when it is enabled.
    go->SetActive(false);
    auto* m = go->AddComponent<PlayerRankManager>();
    m->ranks = MakeRanks(std::move(thresholds));
    go->SetActive(true);
    return m;
  }
  // The rank-up panel, built inactive like the scene's.
  RankUPUI* MakePanel() {
    panel = GameObject::Create("Rank Up Panel");
    panel->SetActive(false);
    auto* ui = panel->AddComponent<RankUPUI>();
    ui->oldRankImage = GameObject::Create("Old", panel->transform())->AddComponent<Image>();
    ui->newRankImage = GameObject::Create("New", panel->transform())->AddComponent<Image>();
    ui->rewardText = GameObject::Create("Reward", panel->transform())->AddComponent<Text>();
    ui->currentRankName = GameObject::Create("Name", panel->transform())->AddComponent<Text>();
    auto* anim = GameObject::Create("Celebration", panel->transform())->AddComponent<Animator>();
    // The animator starts disabled, so finding it enabled later shows that the panel switched it
    // on.
    anim->SetEnabled(false);
    ui->LevelUpAnimator = anim;
    return ui;
  }
  // One won level: the stored index has moved past it, then the panel opens.
  void Win(int storedLevelIndexAfterWin) {
    PlayerPrefs::SetInt(save::kCurrentLevelIndex.name, storedLevelIndexAfterWin);
    // It is the change from off to on that grants the points, so the panel must be hidden before
    // each call.
    panel->SetActive(true);
  }
  GameObject* panel = nullptr;
};

// The cases follow 50 * (stored index + 1), with an absent key counting as 0: 50 * 1 = 50, 50 * 2
// = 100 and 50 * 4 = 200.
TEST_F(RanksTest, PointsOfTheWonLevelCountFromTheStoredIndex) {
  struct Case {
    const char* stored;  // "CurrentLevelIndex" after the win, or null for absent
    int points;
  };
  for (Case c : {Case{nullptr, 50}, Case{"1", 100}, Case{"3", 200}}) {
    // Points add up in the store, so without this the second case would start from the 50 of the
    // first.
    PlayerPrefs::DeleteAll();
    MakeScreens();
    // The threshold is far out of reach, so no promotion takes part in these cases.
    PlayerRankManager* m = MakeManager({100000});
    RankUPUI* ui = MakePanel();
    (void)ui;
    if (c.stored) PlayerPrefs::SetInt(save::kCurrentLevelIndex.name, std::stoi(c.stored));
    panel->SetActive(true);
    EXPECT_EQ(m->ShareTotalPoints(), c.points) << (c.stored ? c.stored : "absent");
    EXPECT_EQ(PlayerPrefs::GetInt(save::kTotalRankPoints.name), c.points);
    Destroy(m->gameObject());
    Step();
  }
}

// A threshold is what it takes to leave a rank, and reaching it exactly is enough. The wins bring
// 100, 150 and 200 points: 100 meets 100, 250 meets 250, but 450 falls short of 500. Gold goes 5,
// 35, 75 and then stays, since a win without promotion pays nothing.
TEST_F(RanksTest, ThreeWinsClimbTwoRanksThenSkipThePanel) {
  MakeScreens();
  MakeGold(5);
  PlayerRankManager* m = MakeManager({100, 250, 500});
  RankUPUI* ui = MakePanel();

  Win(1);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(m->currentRankIndex, 1);
  EXPECT_EQ(PlayerPrefs::GetInt(save::kCurrentRankIndex.name), 1);
  EXPECT_EQ(ui->rewardText->text, "+30");
  EXPECT_EQ(ui->currentRankName->text, "R1");
  EXPECT_TRUE(ui->LevelUpAnimator->enabled());
  EXPECT_EQ(ShowingScreen(), -1) << "the panel shows alone until confirmed";
  ui->OkButtonFunction();
  EXPECT_EQ(ShowingScreen(), 5);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(Gold(), 35);

  Win(2);
  EXPECT_EQ(m->ShareTotalPoints(), 250);
  EXPECT_EQ(m->currentRankIndex, 2);
  EXPECT_EQ(ui->rewardText->text, "+40");
  ui->OkButtonFunction();
  EXPECT_EQ(Gold(), 75);

  // Screen 5 is still showing from the last OK. Hiding it makes its return below proof that the
  // skipped panel opened it.
  screens[5]->SetActive(false);
  Win(3);
  EXPECT_EQ(m->ShareTotalPoints(), 450);
  EXPECT_EQ(m->currentRankIndex, 2);
  EXPECT_FALSE(panel->activeSelf()) << "the skipped panel hides itself, or it would cover screen 5";
  EXPECT_EQ(ShowingScreen(), 5);
  EXPECT_EQ(Gold(), 75);
}

TEST_F(RanksTest, OneRankAtMostPerWinAndBadgesOfBothRanks) {
  MakeScreens();
  PlayerRankManager* m = MakeManager({100, 250, 500});
  PlayerPrefs::SetInt(save::kTotalRankPoints.name, 200);
  // The manager read its totals when it was enabled, before the 200 was stored, so they are loaded
  // again.
  m->LoadRanks();
  RankUPUI* ui = MakePanel();
  Win(1);  // 300 passes both 100 and 250
  EXPECT_EQ(m->currentRankIndex, 1);
  EXPECT_EQ(m->SharePreviousRank(), m->ranks[0]);
  EXPECT_EQ(ui->currentRankName->text, "R1");
  // The next win promotes again at once, since 400 >= 250.
  ui->OkButtonFunction();
  Win(1);
  EXPECT_EQ(m->currentRankIndex, 2);
}

// Points are granted when the panel is enabled, while gold is paid when OK is pressed.
TEST_F(RanksTest, ConfirmBanksOnceAndReenablingGrantsAgain) {
  MakeScreens();
  MakeGold(0);
  PlayerRankManager* m = MakeManager({100, 250, 500});
  RankUPUI* ui = MakePanel();
  Win(1);
  ui->OkButtonFunction();
  EXPECT_EQ(Gold(), 30);
  // The panel is off after OK; the button cannot be pressed twice on a hidden panel,
  // and enabling it again is a new grant of the level's points.
  panel->SetActive(true);
  // 100 + 100 = 200 stays below the 250 needed at rank 1, so this showing promotes nobody and the
  // gold is unchanged.
  EXPECT_EQ(m->ShareTotalPoints(), 200);
  EXPECT_EQ(Gold(), 30);
}

// With three ranks a stored 9 becomes 2 and a stored -4 becomes 0. At either end the missing
// neighbour is reported as null, so callers have to check for it.
TEST_F(RanksTest, StoredIndexOutsideTheListIsClampedAndNeighboursAreNone) {
  PlayerPrefs::SetInt(save::kCurrentRankIndex.name, 9);
  PlayerRankManager* m = MakeManager({100, 250, 500});
  EXPECT_EQ(m->currentRankIndex, 2);
  EXPECT_EQ(m->currentRank, m->ranks[2]);
  EXPECT_EQ(m->ShareNextRank(), nullptr);
  EXPECT_FALSE(m->IsNextRankExist());
  PlayerPrefs::SetInt(save::kCurrentRankIndex.name, -4);
  m->LoadRanks();
  EXPECT_EQ(m->currentRankIndex, 0);
  EXPECT_EQ(m->SharePreviousRank(), nullptr);
  m->ResetRankData();
  EXPECT_FALSE(PlayerPrefs::HasKey(save::kCurrentRankIndex.name));
  EXPECT_FALSE(PlayerPrefs::HasKey(save::kTotalRankPoints.name));
}

// The total is reduced by one threshold after another while something is left over, and the rest
// is measured against the current one. 100 - 100 would leave 0, so 100 stays whole: 100 / 250 =
// 0.4. 230 - 100 = 130 gives 130 / 250. 900 lies beyond all bands together (100 + 250 + 500 = 850)
// and reads 0.
TEST_F(RanksTest, SliderReadsBandsAndAnimatesOntoTheTarget) {
  PlayerRankManager* m = MakeManager({100, 250, 500});
  struct Case {
    int total;
    int rankIndex;
    float target;
  };
  // 850 ends exactly on the last band: a remainder of 0 is not subtracted, so it reads full.
  for (Case c : {Case{100, 1, 0.4f}, Case{230, 1, 130.0f / 250}, Case{900, 2, 0.0f}, Case{850, 2, 1.0f}}) {
    PlayerPrefs::SetInt(save::kTotalRankPoints.name, c.total);
    PlayerPrefs::SetInt(save::kCurrentRankIndex.name, c.rankIndex);
    m->LoadRanks();
    GameObject* widget = GameObject::Create("Rank Indicator");
    widget->SetActive(false);
    auto* ind = widget->AddComponent<RankIndicatorScript>();
    // At this speed the slider is still on its way after five frames and has settled a second
    // later, which the checks below rely on.
    ind->sliderSpeed = 2;
    ind->rankSlider = GameObject::Create("Slider", widget->transform())->AddComponent<Slider>();
    ind->rankImage = GameObject::Create("Badge", widget->transform())->AddComponent<Image>();
    GameObject* next = GameObject::Create("Next", widget->transform());
    ind->nextRankObject = next;
    widget->SetActive(true);
    EXPECT_EQ(ind->rankSlider->maxValue,
              static_cast<float>(m->ranks[static_cast<size_t>(c.rankIndex)]->requiredPoints));
    EXPECT_EQ(next->activeSelf(), c.rankIndex < 2) << "no next badge at the top rank";
    ind->ActivateSlider();
    EXPECT_FLOAT_EQ(ind->currentRankPercentage, c.target) << c.total;
    Step(5);
    // A target of 0 leaves nothing to fill, so there is no halfway value to look for.
    if (c.target > 0) {
      EXPECT_GT(ind->rankSlider->value(), 0.0f);
      EXPECT_LT(ind->rankSlider->value(), c.target) << "still filling";
    }
    StepSeconds(1.0f);
    EXPECT_FALSE(ind->animateSlider);
    EXPECT_FLOAT_EQ(ind->rankSlider->value(), c.target) << "ends exactly on the target";
    Destroy(widget);
    Step();
  }
}

// Each Write replaces the same file in the test's data directory, so a case reads nothing but its
// own text.
class RankFileTest : public RanksTest {
 protected:
  std::string Write(const std::string& text) {
    std::string path = dataDir + "/ranks.json";
    std::ofstream(path) << text;
    return path;
  }
};

// A refusal has to name both the file and the JSON path of the offending entry, counted from 0.
// Just a part of the message is compared, so the last two cases pin down the place and leave the
// wording open.
TEST_F(RankFileTest, LoaderRefusesBadThresholdsAndEmptyLists) {
  struct Case {
    const char* json;
    const char* problem;
  };
  for (Case c : {Case{R"({"ranks": []})", "$.ranks: the rank list is empty"},
                 Case{R"({"ranks": [{"name": "A", "requiredPoints": 100}, {"name": "B", "requiredPoints": 0}]})",
                      "$.ranks[1].requiredPoints: must be greater than 0"},
                 Case{R"({"ranks": [{"name": "A", "requiredPoints": -5}]})", "$.ranks[0].requiredPoints"},
                 Case{R"({"ranks": [{"name": "A"}]})", "$.ranks[0].requiredPoints"}}) {
    AssetErrors errors;
    const std::string file = Write(c.json);
    auto ranks = content::ReadRanks(file, &errors);
    ASSERT_FALSE(errors.ok()) << c.json;
    EXPECT_NE(errors.first().find(file), std::string::npos) << errors.first();
    EXPECT_NE(errors.first().find(c.problem), std::string::npos) << errors.first();
  }
  AssetErrors errors;
  // The unknown key "stars" is accepted here, and a rank that names no picture still gets a badge
  // with a texture.
  auto ranks = content::ReadRanks(Write(R"({"ranks": [{"name": "A", "requiredPoints": 100, "stars": 2}]})"), &errors);
  ASSERT_TRUE(errors.ok()) << errors.first();
  ASSERT_EQ(ranks.size(), 1u);
  EXPECT_EQ(ranks[0]->rankName, "A");
  ASSERT_NE(ranks[0]->rankImage, nullptr);
  EXPECT_NE(ranks[0]->rankImage->texture, nullptr);
}

// The first win stores level index 1 and so brings 100 points, exactly the first threshold.
// Raising that number would take away the promotion on the first win.
TEST_F(RankFileTest, TheShippedLadderPromotesOnTheFirstWin) {
  AssetErrors errors;
  auto ranks = content::ReadRanks(AssetDatabase::ContentRoot() + "/meta/ranks.json", &errors);
  ASSERT_TRUE(errors.ok()) << errors.first();
  ASSERT_GE(ranks.size(), 6u);
  EXPECT_EQ(ranks.front()->rankName, "Recruit");
  EXPECT_EQ(ranks.back()->rankName, "Marshal");
  EXPECT_EQ(ranks.front()->requiredPoints, 100);
  // Thresholds must rise strictly; two equal neighbours fail.
  for (size_t i = 1; i < ranks.size(); ++i) EXPECT_GT(ranks[i]->requiredPoints, ranks[i - 1]->requiredPoints);
}

}  // namespace
}  // namespace fl::test
