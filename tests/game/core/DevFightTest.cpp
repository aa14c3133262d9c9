// The developer fight run: starts the fight once allies exist, restarts it after
// a lost one, and ends with one summary line and a quit request.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/core/DevFight.h"
#include "game/core/GameManager.h"
#include "game/core/LevelManager.h"
#include "game/level/EnemySpawnManager.h"
#include "game/units/ArmySpawnManager.h"
#include "tests/game/player/PlayerFixture.h"

namespace fl::test {
namespace {

// Puts the four managers on one object and lets each test set their public counters and raise
// their events by hand, so no real units or enemies are needed. fightStarts counts how often the
// level manager announced a fight.
class DevFightTest : public PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    GameObject* managers = GameObject::Create("Managers");
    level = managers->AddComponent<LevelManager>();
    army = managers->AddComponent<ArmySpawnManager>();
    enemies = managers->AddComponent<EnemySpawnManager>();
    game = managers->AddComponent<GameManager>();
    level->onFightStart.Add(this, [this] { ++fightStarts; });
  }
  LevelManager* level = nullptr;
  ArmySpawnManager* army = nullptr;
  EnemySpawnManager* enemies = nullptr;
  GameManager* game = nullptr;
  int fightStarts = 0;
};

TEST_F(DevFightTest, StartsOnceAlliesExistAndSummarisesTheWonTile) {
  auto* dev = GameObject::Create("DevFight")->AddComponent<DevFight>();
  dev->minimumAllies = 3;
  // The ally count is still 0, below the minimum of 3, so five frames must pass without a start.
  Step(5);
  EXPECT_EQ(fightStarts, 0) << "no allies yet";
  army->currentSpawnNumber = 3;
  Step(1);
  EXPECT_EQ(fightStarts, 1);
  EXPECT_TRUE(level->isInFight);
  EXPECT_EQ(dev->alliesAtStart, 3);
  Step(5);
  EXPECT_EQ(fightStarts, 1) << "one start per fight";

  // Two more allies join, then three of the five die before the last zone falls.
  army->onSoldierSpawn.Invoke(nullptr);
  // The run has to add later arrivals to its starting count: 3 at the start plus 2 joined makes 5,
  // and with 2 still alive the summary reports 3 lost.
  army->onTankSpawn.Invoke(nullptr);
  army->currentSpawnNumber = 2;
  enemies->enemiesKilled = 7;
  StepSeconds(1.0f);
  // Read after the last step and before the event: the summary is written inside Invoke, so both
  // carry the same game time.
  const double now = Time::time;
  enemies->onTileWon.Invoke();
  EXPECT_TRUE(dev->finished);
  EXPECT_EQ(dev->alliesLost, 3);
  char expected[128];
  std::snprintf(expected, sizeof expected, "tile won: kills 7, allies lost 3, game seconds %.1f", now);
  EXPECT_EQ(dev->summary, expected);
  EXPECT_TRUE(engine->quitRequested());
  // Later outcomes do not print a second line.
  game->ChangeGameState(GameStates::GameOver);
  EXPECT_EQ(dev->summary, expected);
}

TEST_F(DevFightTest, RestartsAfterALostFightAndReportsGameOver) {
  auto* dev = GameObject::Create("DevFight")->AddComponent<DevFight>();
  dev->quitWhenDone = false;
  army->currentSpawnNumber = 1;
  Step(2);
  ASSERT_EQ(fightStarts, 1);
  // The count drops to 0 before the fight is ended; otherwise the run would still see enough
  // allies and could start again at once.
  army->currentSpawnNumber = 0;
  level->ActivateFightOver();
  Step(3);
  EXPECT_EQ(fightStarts, 1) << "waits for new allies";
  army->onSoldierSpawn.Invoke(nullptr);
  army->currentSpawnNumber = 1;
  Step(1);
  EXPECT_EQ(fightStarts, 2);

  game->ChangeGameState(GameStates::GameOver);
  EXPECT_TRUE(dev->finished);
  // One ally at the start plus one spawned, with one alive, gives one lost, so losses add up
  // across the restart. Only the prefix is compared because the seconds are not fixed here.
  EXPECT_EQ(dev->summary.rfind("game over: kills 0, allies lost 1, game seconds ", 0), 0u) << dev->summary;
  EXPECT_FALSE(engine->quitRequested());
}

}  // namespace
}  // namespace fl::test
