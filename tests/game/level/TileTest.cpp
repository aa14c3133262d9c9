// A tile's border routine: it sinks, then the tile's enemies appear and its flag goes up.
#include "game/level/TilesScript.h"
#include "tests/game/level/LevelFixture.h"

namespace fl::test {
namespace {

// Runs one tile through its border routine in a stepped scene and checks what each stage leaves
// behind. MakeTile sets up a spawner holding a single pattern and then instantiates the tile;
// ActivateTile starts the routine and Step carries it on frame by frame. The child count of
// enemySpawnPoint is the sign that the enemies have been placed, so the border and flag checks are
// timed against it.
class TileTest : public LevelFixture {
 protected:
  TilesScript* MakeTile(const Prefab* pattern) {
    spawner = MakeEnemySpawner({pattern});
    GameObject* tileObj = Instantiate(TileTemplate("Tile"), Vector3(0, 0, 0), Quaternion::identity());
    return tileObj->GetComponent<TilesScript>();
  }
  int PatternsPlaced(TilesScript* tile) const { return tile->enemySpawnPoint->childCount(); }

  EnemySpawnManager* spawner = nullptr;
};

// The tile stands at the origin, so the border starts at a height of 2 and its lowered position is
// 5 units below that: 2 - 5 = -3.
TEST_F(TileTest, EnablingRecordsTheBorderAndItsLoweredPosition) {
  TilesScript* tile = MakeTile(PatternTemplate("P", 0, {{0, 0, 0}}));
  EXPECT_EQ(tile->borderPosition, Vector3(0, 2, 0));
  EXPECT_EQ(tile->borderDownPosition, Vector3(0, -3, 0));
}

TEST_F(TileTest, BorderSinksBeforeTheEnemiesAppear) {
  TilesScript* tile = MakeTile(PatternTemplate("P", 0, {{0, 0, 0}}));
  tile->ActivateTile(0);
  float lastY = tile->border->position().y;
  int frames = 0;
  // The cap of 2000 frames ends the loop when no pattern ever appears; the ASSERT_EQ below then
  // reports it instead of the test hanging.
  while (PatternsPlaced(tile) == 0 && frames < 2000) {
    EXPECT_FALSE(tile->flag->gameObject()->activeSelf());
    Step();
    ++frames;
    const float y = tile->border->position().y;
    // Equal heights are allowed, so a frame without movement passes, but a rise fails.
    EXPECT_LE(y, lastY);
    lastY = y;
  }
  ASSERT_EQ(PatternsPlaced(tile), 1);
  EXPECT_GT(frames, 10) << "the border takes a while to go down";
  EXPECT_LE(Vector3::Distance(tile->border->position(), tile->borderDownPosition), 0.05f);
  EXPECT_TRUE(tile->flag->gameObject()->activeSelf());
  EXPECT_FALSE(tile->nextLevelButton->gameObject()->activeSelf());
}

// A border already within 0.05 of its lowered position does not move: the enemies
// are placed in the routine's first step, inside the ActivateTile call itself.
TEST_F(TileTest, BorderAlreadyDownPlacesEnemiesAtOnce) {
  TilesScript* tile = MakeTile(PatternTemplate("P", 0, {{0, 0, 0}}));
  const Vector3 nearlyDown = tile->borderDownPosition + Vector3(0, 0.04f, 0);
  tile->border->SetPosition(nearlyDown);
  tile->ActivateTile(0);
  EXPECT_EQ(PatternsPlaced(tile), 1);
  EXPECT_EQ(tile->border->position(), nearlyDown);
  EXPECT_TRUE(tile->flag->gameObject()->activeSelf());
}

TEST_F(TileTest, PlayerSpawnFallsBackToTheTileItself) {
  TilesScript* tile = MakeTile(PatternTemplate("P", 0, {{0, 0, 0}}));
  EXPECT_EQ(tile->SharePlayerSpawnPosition(), tile->transform());
  // Once a spawn point is set it takes precedence over the tile's own transform.
  tile->playerSpawnPoint = Child(tile->gameObject(), "Spawn", {1, 0, 1});
  EXPECT_EQ(tile->SharePlayerSpawnPosition(), tile->playerSpawnPoint.get());
}

}  // namespace
}  // namespace fl::test
