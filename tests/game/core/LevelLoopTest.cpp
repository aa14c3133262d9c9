// The whole loop of one tile with the real content: barracks fill the line, the
// developer fight run starts the fight, allies clear the zones, or the figure
// dies standing in enemy fire.
#include "content/level/LevelContent.h"
#include "content/player/LevelServices.h"
#include "content/scenes/Battlefield.h"
#include "content/units/UnitTemplates.h"
#include "game/core/DevFight.h"
#include "game/core/GameManager.h"
#include "game/core/LevelLoadManager.h"
#include "game/core/LevelManager.h"
#include "game/core/Tags.h"
#include "game/level/EnemySpawnManager.h"
#include "game/level/SO_Level.h"
#include "game/player/healthctr.h"
#include "game/units/ArmySpawnManager.h"
#include "tests/game/player/PlayerFixture.h"

namespace fl::test {
namespace {

// Builds the battlefield from the registered content, with a one-level list and a developer run
// that does not quit. The level is a member because the load manager keeps a pointer to it, so it
// has to live as long as the test does.
class LevelLoopTest : public PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    std::string error;
    ASSERT_TRUE(content::RegisterLevelContent(&error)) << error;
    ASSERT_TRUE(content::RegisterUnitTemplates(&error)) << error;
    level.name = "Level1";
    level.levelName = "First Front";
    level.cities = {{"Alpha", 0}, {"Bravo", -1}};
    auto* llm = GameObject::Create("LevelLoadManager")->AddComponent<LevelLoadManager>();
    llm->levels = {&level};
    game = GameObject::Create("GameManager")->AddComponent<GameManager>();
    // Records each state change so a test can check how many times a state was entered, not just
    // which one came last.
    game->onGameStateChanged.Add(this, [this](GameStates s) { states.push_back(s); });
    GameObject* root = GameObject::Create("Battlefield");
    BuildScope scope;
    content::BuildBattlefield(root);
    // Must follow BuildBattlefield: the holder is looked up by its tag, and without it the call to
    // transform() would go through a null pointer.
    content::BuildLevelServices(root->transform(), GameObject::FindWithTag(tags::kPlayerBaseHolder)->transform());
    dev = GameObject::Create("DevFight")->AddComponent<DevFight>();
    dev->quitWhenDone = false;
  }

  // Steps whole seconds until the dev run has printed its line or `seconds` pass.
  void RunUntilFinished(int seconds) {
    // Checks the flag before each second, so it returns early on success and does nothing if the
    // run is already finished. Reaching the limit is not reported here; callers assert
    // dev->finished themselves.
    for (int i = 0; i < seconds && !dev->finished; ++i) StepSeconds(1.0f);
  }

  SO_Level level;
  GameManager* game = nullptr;
  DevFight* dev = nullptr;
  std::vector<GameStates> states;
};

TEST_F(LevelLoopTest, DevFightWinsTheFirstTileAndCountsEveryKill) {
  // Set before the first step, so the run cannot start with fewer allies than this.
  dev->minimumAllies = 8;
  StepSeconds(4.0f);
  ASSERT_TRUE(EnemySpawnManager::instance);
  // Taken before the fight as the expected kill total, since the list belongs to living gameplay
  // and may change once fighting begins.
  const size_t enemiesOnTile = EnemySpawnManager::instance->spawnedEnemies.size();
  ASSERT_GT(enemiesOnTile, 0u) << "tile 0's enemies stand at their posts";
  RunUntilFinished(240);
  ASSERT_TRUE(dev->finished) << "the tile was not won in 240 s";
  EXPECT_TRUE(EnemySpawnManager::instance->spawnedEnemyZones.empty());
  EXPECT_EQ(dev->summary.rfind("tile won: kills " + std::to_string(enemiesOnTile) + ", allies lost ", 0), 0u)
      << dev->summary;
  // At least 8 rather than exactly 8, as more allies than the minimum may be present when the
  // fight starts.
  EXPECT_GE(dev->alliesAtStart, 8);
}

TEST_F(LevelLoopTest, FigureStandingInEnemyFireDiesAndTheGameIsOver) {
  dev->minimumAllies = 1000;  // no fight: the figure is alone
  StepSeconds(4.0f);
  ASSERT_TRUE(EnemySpawnManager::instance);
  ASSERT_FALSE(EnemySpawnManager::instance->spawnedEnemyZones.empty());
  GameObject* figure = GameObject::FindWithTag(tags::kPlayer);
  ASSERT_NE(figure, nullptr);
  // Element 0 is read only after the assertion above has shown that the list is not empty.
  const Vector3 zone = EnemySpawnManager::instance->spawnedEnemyZones[0]->position();
  // Takes the zone's x and z but keeps the figure's own height, so it is neither sunk into the
  // ground nor lifted off it.
  figure->transform()->SetPosition({zone.x, figure->transform()->position().y, zone.z});
  // The physics body gets the same position as the transform, so that the two agree before the
  // next simulation step.
  figure->GetComponent<Rigidbody>()->SetPosition(figure->transform()->position());
  RunUntilFinished(240);
  ASSERT_TRUE(dev->finished) << "the figure survived 240 s in the zone";
  EXPECT_EQ(dev->summary.rfind("game over: ", 0), 0u) << dev->summary;
  // The last hit may take more than what is left, so health can end below zero.
  EXPECT_LE(figure->GetComponent<healthctr>()->health, 0);
  EXPECT_TRUE(figure->GetComponent<PlayerController>()->die);
  // Further hits on a dead figure must not enter the game-over state a second time.
  EXPECT_EQ(std::count(states.begin(), states.end(), GameStates::GameOver), 1);
}

}  // namespace
}  // namespace fl::test
