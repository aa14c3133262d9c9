// The figure's hit points: damage, death (once), healing and the health bar.
#include <utility>

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "game/core/GameManager.h"
#include "game/core/LevelLoadManager.h"
#include "game/core/LevelManager.h"
#include "game/level/SO_Level.h"
#include "game/player/PlayerHealthIndicator.h"
#include "game/player/healthctr.h"
#include "tests/game/player/PlayerFixture.h"

namespace fl::test {
namespace {

// Checks what damage and healing do to a healthctr and who hears about it. Hits on the figure's
// healthctr surface as (current, maximum) pairs from the LevelManager, as state changes from the
// GameManager and as level_finish analytics rows, and the fixture collects the first two in
// vectors. SetUp builds the level and the GameManager but no LevelManager, so a test that expects
// reports calls MakeLevelManager before it deals damage. The health bar test leaves healthctr out
// and raises the LevelManager's events by hand.
class PlayerHealthTest : public PlayerFixture {
 protected:
  // The level list points at the fixture's own `level` member, so its fields are filled in before
  // the manager receives it. levelName, not name, is the text the analytics rows carry.
  void SetUp() override {
    PlayerFixture::SetUp();
    level.name = "TestLevel";
    level.levelName = "Test Valley";
    level.cities = {{"A", -1}};
    auto* llm = GameObject::Create("LevelLoadManager")->AddComponent<LevelLoadManager>();
    llm->levels = {&level};
    gameManager = GameObject::Create("GameManager")->AddComponent<GameManager>();
    gameManager->onGameStateChanged.Add(this, [this](GameStates s) { states.push_back(s); });
  }

  LevelManager* MakeLevelManager() {
    auto* lm = GameObject::Create("LevelManager")->AddComponent<LevelManager>();
    lm->onPlayerHeathChange.Add(this, [this](int current, int maximum) { reports.emplace_back(current, maximum); });
    return lm;
  }

  // The maximum is set before the reset, because ResetHealthToMax fills the hit points from it;
  // the other order would leave a case with 10 hit points at the earlier maximum.
  healthctr* MakePlayerHealth(int maxHealth) {
    PlayerController* player = MakeFigure();
    auto* health = player->gameObject()->AddComponent<healthctr>();
    health->maxHealth = maxHealth;
    health->ResetHealthToMax();
    return health;
  }

  std::vector<AnalyticsRow> LevelFinishRows() {
    AnalyticsStore::Commit();
    std::vector<AnalyticsRow> out;
    for (const AnalyticsRow& row : AnalyticsStore::Rows())
      if (row.name == "level_finish") out.push_back(row);
    return out;
  }

  // Counts the changes to GameOver rather than looking at the current state, so a second death
  // report would show up as 2.
  int GameOvers() const { return static_cast<int>(std::count(states.begin(), states.end(), GameStates::GameOver)); }

  SO_Level level;
  GameManager* gameManager = nullptr;
  std::vector<GameStates> states;
  std::vector<std::pair<int, int>> reports;
};

// Hit points are not clamped at zero, so finalHealth can be negative: 300 less 200, 100, 50 and 50
// gives -100.
struct DamageCase {
  const char* name;
  int maxHealth;
  std::vector<int> hits;
  bool dies;
  int finalHealth;
};
// GoogleTest finds this overload by argument lookup and prints the case's name in place of its raw
// bytes.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class PlayerDamageTest : public PlayerHealthTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(PlayerDamageTest, DeathComesAtZeroOrBelowAndIsReportedOnce) {
  const DamageCase& c = GetParam();
  MakeLevelManager();
  healthctr* health = MakePlayerHealth(c.maxHealth);
  Step(2);
  ASSERT_TRUE(health->isPlayer);
  // Drops the state changes seen during start-up, so GameOvers counts just what the hits cause.
  states.clear();
  for (int hit : c.hits) {
    health->TakeDamage(hit);
    Step(1);
  }
  auto* player = health->GetComponent<PlayerController>();
  EXPECT_EQ(health->health, c.finalHealth);
  EXPECT_EQ(player->die, c.dies);
  // An assertion that stops the test, because reports.back() on the next line needs at least one
  // entry. Hits after death count too: hits_after_death expects four reports but one GameOver.
  ASSERT_EQ(reports.size(), c.hits.size()) << "every hit reports (current, maximum)";
  EXPECT_EQ(reports.back(), std::make_pair(c.finalHealth, c.maxHealth));
  EXPECT_EQ(GameOvers(), c.dies ? 1 : 0);
  const std::vector<AnalyticsRow> rows = LevelFinishRows();
  ASSERT_EQ(rows.size(), c.dies ? 1u : 0u);
  if (c.dies) {
    EXPECT_EQ(rows[0].params,
              "{\"level_number\":0,\"level_name\":\"Test Valley\",\"level_random\":false,\"level_type\":\"normal\","
              "\"result\":\"lose\"}");
    EXPECT_FALSE(player->shootingScript->canShoot);
  }
}

INSTANTIATE_TEST_SUITE_P(Hits, PlayerDamageTest,
                         ::testing::Values(DamageCase{"exactly_zero", 300, {300}, true, 0},
                                           DamageCase{"one_left", 300, {299}, false, 1},
                                           DamageCase{"two_halves", 300, {150, 150}, true, 0},
                                           DamageCase{"hits_after_death", 300, {200, 100, 50, 50}, true, -100},
                                           DamageCase{"overkill", 10, {25}, true, -15}),
                         [](const auto& info) { return std::string(info.param.name); });

// From 299 the first Heal(1) reaches 300 and the next two change nothing, yet each sends (300,
// 300). Writing the field directly sends no report, which is why three are expected and not four.
TEST_F(PlayerHealthTest, HealingStopsAtMaximumAndStillReportsEveryTime) {
  MakeLevelManager();
  healthctr* health = MakePlayerHealth(300);
  Step(1);
  health->health = 299;
  health->Heal(1);
  health->Heal(1);
  health->Heal(5);
  EXPECT_EQ(health->health, 300);
  const std::vector<std::pair<int, int>> full(3, {300, 300});
  EXPECT_EQ(reports, full);
}

TEST_F(PlayerHealthTest, WithoutLevelManagerDamageIsLoggedAndStillKills) {
  healthctr* health = MakePlayerHealth(20);
  Step(1);
  Log::BeginCapture();
  health->TakeDamage(20);
  const bool logged = Log::CapturedContains("No level manager found");
  Log::EndCapture();
  EXPECT_TRUE(logged);
  EXPECT_TRUE(health->GetComponent<PlayerController>()->die);
  EXPECT_EQ(GameOvers(), 1);
}

// This owner has no PlayerController, so isPlayer stays false and neither reports nor GameOver
// follow. The sum is 300 - 400 + 50 = -50, which also shows that healing still works below zero.
TEST_F(PlayerHealthTest, OtherOwnersOnlyLoseHitPoints) {
  MakeLevelManager();
  auto* health = GameObject::Create("Tank")->AddComponent<healthctr>();
  Step(1);
  EXPECT_FALSE(health->isPlayer);
  EXPECT_EQ(health->health, 300) << "starts at the default maximum";
  health->TakeDamage(400);
  health->Heal(50);
  Step(1);
  EXPECT_EQ(health->health, -50);
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(GameOvers(), 0);
}

TEST_F(PlayerHealthTest, HealthBarFollowsReportsAfterItsDelayAndHidesOnDeath) {
  LevelManager* lm = MakeLevelManager();
  GameObject* bar = GameObject::Create("Health Bar");
  GameObject* fillObject = GameObject::Create("Fill", bar->transform());
  auto* fill = fillObject->AddComponent<Image>();
  fill->fillAmount = 1.0f;
  auto* indicator = bar->AddComponent<PlayerHealthIndicator>();
  indicator->healthFill = fill;
  indicator->healthBar = bar->transform();
  Step(1);
  // This report would set the fill to a third if the bar were already listening.
  lm->ActivatePlayerDamageEvent(100, 300);
  EXPECT_FLOAT_EQ(fill->fillAmount, 1.0f) << "not subscribed during the first 0.2 s";

  StepSeconds(0.25f);
  struct Report {
    int current, maximum;
    float fill;
  };
  // 299 of 300 catches an integer division, which would give 0, and 1 of 4 catches a maximum fixed
  // at 300.
  for (Report r :
       {Report{150, 300, 0.5f}, Report{299, 300, 299.0f / 300.0f}, Report{300, 300, 1.0f}, Report{1, 4, 0.25f}}) {
    lm->ActivatePlayerDamageEvent(r.current, r.maximum);
    EXPECT_FLOAT_EQ(fill->fillAmount, r.fill) << r.current << "/" << r.maximum;
  }

  lm->ActivatePlayerDeadEvent();
  EXPECT_FALSE(bar->activeSelf());
  // Hidden means disabled: later reports no longer reach it.
  lm->ActivatePlayerDamageEvent(30, 300);
  // The fill keeps the 0.25 of the last row, 1 of 4; a bar that still listened would show 30 / 300
  // = 0.1.
  EXPECT_FLOAT_EQ(fill->fillAmount, 0.25f);
}

}  // namespace
}  // namespace fl::test
