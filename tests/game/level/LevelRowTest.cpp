// The row of tiles: placement, tile activation, moving on and the level-won sequence.
#include <cmath>

#include "engine/core/Log.h"
#include "engine/sdk/AnalyticsStore.h"
#include "game/core/GameManager.h"
#include "game/core/LevelManager.h"
#include "game/core/Tags.h"
#include "game/level/LevelSpawnManager.h"
#include "game/level/NextLevelButton.h"
#include "game/level/SO_World.h"
#include "game/player/PlayerController.h"
#include "game/presentation/MoveLookCamTarget.h"
#include "game/services/GameReviewManager.h"
#include "tests/game/level/LevelFixture.h"

namespace fl::test {
namespace {

// These tests run a LevelSpawnManager on a small world with one right and one left tile template,
// then read back the row it builds and the events it raises. The row is built during the first
// Step after the spawner is made, so a listener for that frame has to exist before it, and a
// listener for later moves is added after it. From there ActivateNextTile carries the level from
// tile to tile, and past the last city it becomes the win sequence. LevelWonTest reuses the
// fixture with a level index as its parameter.
class LevelRowTest : public LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    world.name = "TestWorld";
    world.RightPathTemplate = {TileTemplate("Right")};
    world.LeftPathTemplate = {TileTemplate("Left")};
  }

  // The fields are filled after AddComponent but before the first Step, so a test can still change
  // them in between, as the empty-world test does.
  LevelSpawnManager* MakeSpawner() {
    auto* lsm = GameObject::Create("LevelSpawnManager")->AddComponent<LevelSpawnManager>();
    lsm->worlds = {&world};
    // Stands in for the real bake: it counts the calls and reports success, so a test can check
    // how often the mesh was asked for.
    lsm->navigationBaker = [this] {
      ++bakes;
      return true;
    };
    return lsm;
  }

  // Freed objects can still be listed by AllGameObjects, so they are skipped. The result is in
  // listing order, not in row order, which is why callers look tiles up by position.
  std::vector<GameObject*> TilesNamed(const std::string& name) {
    std::vector<GameObject*> out;
    for (GameObject* g : AllGameObjects())
      if (!g->freed() && g->name() == name) out.push_back(g);
    return out;
  }

  // The spawner keeps a pointer to this world, so it is a fixture member and not a local of
  // MakeSpawner.
  SO_World world;
  int bakes = 0;
};

// The row is the cities plus one blank tile at each end, 100 units apart: city i stands at z 100 *
// i and the blanks at -100 and 100 * 3 = 300. Cities alternate from the right, while both blanks
// here are right-hand ones.
TEST_F(LevelRowTest, ThreeCitiesMakeFiveTilesAlternatingRightAndLeft) {
  MakeLevelList(3);
  // The hub and its listener come before the Step, because the load event is raised while the row
  // is built.
  auto* hub = GameObject::Create("Hub")->AddComponent<MyGameEventsManager>();
  std::vector<std::pair<std::string, int>> loads;
  hub->onLevelLoad.Add(this, [&](std::string name, int tiles) { loads.emplace_back(name, tiles); });
  LevelSpawnManager* lsm = MakeSpawner();
  Step();

  struct Expected {
    const char* name;
    float z;
    bool city;
  };
  const Expected row[] = {{"Right(Clone)", -100, false},
                          {"Right(Clone)", 0, true},
                          {"Left(Clone)", 100, true},
                          {"Right(Clone)", 200, true},
                          {"Right(Clone)", 300, false}};
  std::vector<GameObject*> rights = TilesNamed("Right(Clone)");
  std::vector<GameObject*> lefts = TilesNamed("Left(Clone)");
  // The loop below only looks for expected tiles. This total (four right, one left) is what
  // catches a surplus one.
  ASSERT_EQ(rights.size() + lefts.size(), 5u);
  for (const Expected& e : row) {
    SCOPED_TRACE(std::string(e.name) + " at z " + std::to_string(e.z));
    GameObject* found = nullptr;
    // Four tiles share the name "Right(Clone)", so z tells them apart.
    for (GameObject* g : TilesNamed(e.name))
      if (std::fabs(g->transform()->position().z - e.z) < 1e-3f) found = g;
    ASSERT_NE(found, nullptr);
    EXPECT_FLOAT_EQ(found->transform()->position().x, 0);
    EXPECT_EQ(found->GetComponent<TilesScript>()->enabled(), e.city) << "blank tiles have their script disabled";
  }
  // The blanks are left out of spawnedTiles, so index 0 is the first city at z 0 and not the blank
  // at -100.
  ASSERT_EQ(lsm->spawnedTiles.size(), 3u);
  EXPECT_FLOAT_EQ(lsm->spawnedTiles[0]->position().z, 0);
  EXPECT_FLOAT_EQ(lsm->spawnedTiles[1]->position().z, 100);
  EXPECT_FLOAT_EQ(lsm->spawnedTiles[2]->position().z, 200);
  EXPECT_EQ(lsm->spawnedTiles[1]->name(), "Left(Clone)");
  // A border recorded before the tile was moved into place would give z 0 here instead of 200.
  EXPECT_EQ(lsm->spawnedTiles[2]->GetComponent<TilesScript>()->borderDownPosition, Vector3(0, -3, 200))
      << "a tile records its border where it was placed";
  EXPECT_EQ(bakes, 1) << "the navigation mesh is built once, after the whole row";
  // The event carries the number of cities, 3, not the five tiles of the row.
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0], std::make_pair(std::string("TestLevel"), 3));
}

TEST_F(LevelRowTest, NoWorldsLogsAndBuildsNothing) {
  MakeLevelList(3);
  LevelSpawnManager* lsm = MakeSpawner();
  // MakeSpawner has already set a world, so the list is emptied again before the frame that would
  // build the row.
  lsm->worlds.clear();
  Log::BeginCapture();
  Step();
  EXPECT_TRUE(Log::CapturedContains("You havent populated world array"));
  Log::EndCapture();
  EXPECT_TRUE(lsm->spawnedTiles.empty());
  EXPECT_EQ(bakes, 0);
  // With no row there is no index to clamp to, so the answer is null. Callers have to allow for
  // that.
  EXPECT_EQ(lsm->ShareCurrentTileScript(), nullptr);
}

TEST_F(LevelRowTest, IsThisLastTileOnlyOnTheLastCity) {
  MakeLevelList(3);
  LevelSpawnManager* lsm = MakeSpawner();
  Step();
  const bool expected[] = {false, false, true};
  for (int i = 0; i < 3; ++i) {
    // The index is written directly, so no tile is activated and only the comparison with the end
    // of the row is tested.
    lsm->currentActiveTile = i;
    EXPECT_EQ(lsm->IsThisLastTile(), expected[i]) << "tile " << i;
  }
}

TEST_F(LevelRowTest, CurrentTileScriptIsClampedToTheRow) {
  MakeLevelList(2);
  LevelSpawnManager* lsm = MakeSpawner();
  Step();
  // Two cities allow the indices 0 and 1: -3 is raised to 0, and both 2 and 9 are lowered to 1.
  const std::pair<int, int> cases[] = {{-3, 0}, {0, 0}, {1, 1}, {2, 1}, {9, 1}};
  for (auto [index, tile] : cases) {
    lsm->currentActiveTile = index;
    EXPECT_EQ(lsm->ShareCurrentTileScript()->transform(), lsm->spawnedTiles[static_cast<size_t>(tile)].get())
        << "index " << index;
  }
}

TEST_F(LevelRowTest, NextTileRaisesActivationWithNewAndPreviousTile) {
  MakeLevelList(3);
  LevelSpawnManager* lsm = MakeSpawner();
  Step();
  std::vector<std::pair<TilesScript*, TilesScript*>> moves;
  std::vector<TilesScript*> activations;
  // Added after the first frame, so nothing raised while the row was built is collected and
  // exactly one entry per list is expected.
  lsm->onNextTileActivate.Add(this, [&](TilesScript* now, TilesScript* before) { moves.emplace_back(now, before); });
  lsm->onTileActivate.Add(this, [&](TilesScript* t) { activations.push_back(t); });
  lsm->ActivateNextTile();
  EXPECT_EQ(lsm->currentActiveTile, 1);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].first->transform(), lsm->spawnedTiles[1].get());
  EXPECT_EQ(moves[0].second->transform(), lsm->spawnedTiles[0].get());
  ASSERT_EQ(activations.size(), 1u);
  EXPECT_EQ(activations[0], moves[0].first);
}

// Entering the trigger with anything but the figure does nothing.
TEST_F(LevelRowTest, NextLevelButtonReactsOnlyToThePlayer) {
  MakeLevelList(3);
  LevelSpawnManager* lsm = MakeSpawner();
  Step();
  GameObject* buttonObj = GameObject::Create("NextLevelButton");
  auto* button = buttonObj->AddComponent<NextLevelButton>();
  struct Case {
    const char* tag;
    int tileAfter;
    bool buttonShown;
  };
  // The cases share one spawner and one button, so the player has to come last: its touch moves
  // the row to tile 1 and hides the button, which would spoil the expectations of a case after it.
  const Case cases[] = {{tags::kUntagged, 0, true},
                        {tags::kWaitPoint, 0, true},
                        {tags::kPlayerBaseHolder, 0, true},
                        {tags::kPlayer, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    GameObject* visitor = GameObject::Create("Visitor");
    visitor->SetTag(c.tag);
    auto* col = visitor->AddComponent<SphereCollider>();
    // The trigger is called by hand, so the visitor needs neither a position nor a physics step.
    button->OnTriggerEnter(col);
    EXPECT_EQ(lsm->currentActiveTile, c.tileAfter);
    EXPECT_EQ(buttonObj->activeSelf(), c.buttonShown);
  }
}

// The truck's arrival: the base moves to the current tile and shows again, the
// figure stands at the tile's spawn point; the look camera's limit follows the tile.
TEST_F(LevelRowTest, BaseAndLookLimitFollowTheCurrentTile) {
  MakeLevelList(3);
  LevelSpawnManager* lsm = MakeSpawner();
  auto* lm = GameObject::Create("LevelManager")->AddComponent<LevelManager>();
  GameObject* base = GameObject::Create("PlayerBase");
  lm->playerBaseParent = base->transform();
  GameObject* player = GameObject::Create("Player");
  player->AddComponent<PlayerController>()->SetEnabled(false);
  lm->playerTransform = player->transform();
  GameObject* lookTarget = GameObject::Create("LookCamTarget");
  auto* mover = lookTarget->AddComponent<MoveLookCamTarget>();
  lm->lookCamTarget = lookTarget->transform();
  Step();
  // The limit lies 50 units before the tile's origin: 0 - 50 here, and 100 - 50 = 50 once tile 1
  // is active.
  EXPECT_FLOAT_EQ(mover->zMin, -50.0f) << "tile 0 activation set the limit";

  // Hides the base and stops the figure together. SetBaseParentOnCurrentTile below undoes both,
  // after the move to the next tile.
  lm->DeactivateBase();
  EXPECT_FALSE(base->activeSelf());
  EXPECT_FALSE(PlayerController::canMove);
  lsm->ActivateNextTile();
  EXPECT_FLOAT_EQ(mover->zMin, 50.0f);
  lm->SetBaseParentOnCurrentTile();
  EXPECT_TRUE(base->activeSelf());
  // The base is set 20 units before the tile's origin: 100 - 20 = 80.
  EXPECT_EQ(base->transform()->position(), Vector3(0, 0, 80));
  EXPECT_EQ(player->transform()->position(), Vector3(0, 0, 100)) << "no spawn point: the tile itself";
  EXPECT_TRUE(PlayerController::canMove);
}

class LevelWonTest : public LevelRowTest, public ::testing::WithParamInterface<int> {};

// After the last tile: "level_finish" with the index before the increment, the
// review box only for the third level (and before the index moves), then GameSuccess.
TEST_P(LevelWonTest, LastTileWinsTheLevel) {
  const int levelIndex = GetParam();
  // One city only, so the first ActivateNextTile already goes past the last tile.
  LevelLoadManager* llm = MakeLevelList(1, levelIndex);
  auto* hub = GameObject::Create("Hub")->AddComponent<MyGameEventsManager>();
  GameObject::Create("Review")->AddComponent<GameReviewManager>();
  std::vector<int> reviewAtIndex;
  // Recording the index at the moment of the event, rather than a plain flag, is what shows that
  // the review request precedes the increment.
  hub->onInterstitialActivation.Add(this, [&] { reviewAtIndex.push_back(llm->currentLevelIndex); });
  LevelSpawnManager* lsm = MakeSpawner();
  Step();
  // Created after the first frame so that its own start (the main menu) never runs here.
  auto* gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
  std::vector<GameStates> states;
  gm->onGameStateChanged.Add(this, [&](GameStates s) { states.push_back(s); });
  Log::BeginCapture();
  lsm->ActivateNextTile();
  EXPECT_TRUE(Log::CapturedContains("Level Won"));
  Log::EndCapture();

  if (levelIndex == 2) {
    EXPECT_EQ(reviewAtIndex, std::vector<int>{2}) << "the review box comes before the index moves on";
  } else {
    EXPECT_TRUE(reviewAtIndex.empty());
  }
  EXPECT_EQ(llm->currentLevelIndex, levelIndex + 1);
  ASSERT_FALSE(states.empty());
  // Only the last state is compared, so other changes on the way there are allowed.
  EXPECT_EQ(states.back(), GameStates::GameSuccess);

  AnalyticsStore::Close();  // "level_finish" is flushed at once
  bool found = false;
  for (const AnalyticsRow& row : AnalyticsStore::Rows()) {
    if (row.name != "level_finish") continue;
    found = true;
    EXPECT_TRUE(row.flush);
    // The parameters are compared as one string, so the order of the keys counts too. For index 2
    // the row says 2 although the manager already holds 3.
    EXPECT_EQ(row.params, "{\"level_number\":" + std::to_string(levelIndex) +
                              ",\"level_name\":\"Test Valley\",\"level_random\":false,\"level_type\":\"normal\","
                              "\"result\":\"win\"}");
  }
  EXPECT_TRUE(found);
}

// Index 2 is the one that asks for a review. 0 and 3 lie on either side of it, so a check such as
// "from the third level on" would fail.
INSTANTIATE_TEST_SUITE_P(Indices, LevelWonTest, ::testing::Values(0, 2, 3));

}  // namespace
}  // namespace fl::test
