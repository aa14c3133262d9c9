#include "engine/core/Time.h"
#include "engine/spline/SplinePath.h"
#include "game/buildings/TruckManager.h"
#include "game/level/TilesScript.h"
#include "game/player/PlayerController.h"
#include "tests/game/buildings/BuildingsFixture.h"

namespace fl::test {
namespace {

class TruckTest : public BuildingsFixture {
 protected:
  void SetUp() override {
    BuildingsFixture::SetUp();
    BuildLevel(3);
    truck = TruckManager::instance.get();
    ASSERT_NE(truck, nullptr);
    ASSERT_TRUE(truck->spawnedTruck);
    truck->timeToReachNextBase = 0.3f;
    base = LevelManager::instance->playerBaseParent.get();
    ASSERT_NE(base, nullptr);
  }

  bool BaseOnNewTile() const {
    TilesScript* tile = LevelSpawnManager::instance->ShareCurrentTileScript();
    return base->gameObject()->activeSelf() &&
           (base->position() - tile->ShareBasePosition()->position()).magnitude() < 1e-3f;
  }

  // Real seconds from now until the base stands shown on the current tile (capped).
  double SecondsUntilUnloaded(double cap = 20.0) {
    const double start = Time::realtimeSinceStartup;
    RunUntil([&] { return BaseOnNewTile(); }, static_cast<float>(cap));
    return Time::realtimeSinceStartup - start;
  }

  TruckManager* truck = nullptr;
  Transform* base = nullptr;
};

// The old tile's path takes the truck from its base to the next one: 4 nodes at
// 0.3 s a segment drive in 0.9 s, after 2.5 s of loading and before 1 s of
// unloading. The figure stays frozen while the base is away; no ally comes along.
TEST_F(TruckTest, TripLoadsDrivesAndUnloadsOnTheNewTile) {
  TilesScript* oldTile = LevelSpawnManager::instance->ShareCurrentTileScript();
  ASSERT_EQ(oldTile->ShareTruckPath()->nodeCount(), 4);
  GameObject* ally = GameObject::Create("Ally");
  ArmySpawnManager::instance->spawnedArmySoldiers.emplace_back(ally->transform());
  Ref<GameObject> allyRef = ally;

  LevelSpawnManager::instance->ActivateNextTile();
  const double start = Time::realtimeSinceStartup;
  double hiddenAt = -1, drivingAt = -1, drivenAt = -1, unloadedAt = -1;
  bool frozenThroughout = true;
  while (Time::realtimeSinceStartup - start < 8.0 && unloadedAt < 0) {
    Step();
    const double t = Time::realtimeSinceStartup - start;
    if (hiddenAt < 0 && !base->gameObject()->activeSelf()) hiddenAt = t;
    if (drivingAt < 0 && truck->truckMoving) drivingAt = t;
    if (drivingAt >= 0 && drivenAt < 0 && !truck->truckMoving) drivenAt = t;
    if (hiddenAt >= 0 && unloadedAt < 0 && !BaseOnNewTile() && PlayerController::canMove) frozenThroughout = false;
    if (hiddenAt >= 0 && BaseOnNewTile()) unloadedAt = t;
  }
  EXPECT_NEAR(hiddenAt, 2.0, 0.05);
  EXPECT_NEAR(drivingAt, 2.5, 0.05);
  EXPECT_NEAR(drivenAt - drivingAt, 0.9, 0.05);
  EXPECT_NEAR(unloadedAt, 2.5 + 0.9 + 1.0, 0.08);
  EXPECT_TRUE(frozenThroughout);
  EXPECT_TRUE(PlayerController::canMove);
  EXPECT_FALSE(truck->spawnedTruck->activeSelf());
  EXPECT_FALSE(truck->TruckCamera->activeSelf());
  EXPECT_EQ(truck->spawnedTruck->transform()->parent(), truck->transform());
  EXPECT_TRUE(ArmySpawnManager::instance->spawnedArmySoldiers.empty());
  Step();
  EXPECT_FALSE(allyRef);
  EXPECT_EQ(truck->tripsDone(), 1);
}

// Mid-drive the truck is shown on the path, under its camera, between the two bases.
TEST_F(TruckTest, TruckIsShownOnThePathWhileDriving) {
  const float fromZ = base->position().z;
  LevelSpawnManager::instance->ActivateNextTile();
  ASSERT_TRUE(RunUntil([&] { return truck->truckMoving && truck->currentCurveRate > 1.5f; }, 5.0f));
  GameObject* body = truck->spawnedTruck.get();
  EXPECT_TRUE(body->activeInHierarchy());
  EXPECT_TRUE(truck->TruckCamera->activeInHierarchy());
  const float z = body->transform()->position().z;
  EXPECT_GT(z, fromZ + 10);
  EXPECT_LT(z, fromZ + 90);
}

// Paused, the real-time loading still runs (the base goes at 2 s) but the truck
// does not drive until the game resumes.
TEST_F(TruckTest, PausedGameLoadsButDoesNotDrive) {
  LevelSpawnManager::instance->ActivateNextTile();
  Time::timeScale = 0.0f;
  const double start = Time::realtimeSinceStartup;
  RunUntil([&] { return !base->gameObject()->activeSelf(); }, 3.0f);
  EXPECT_NEAR(Time::realtimeSinceStartup - start, 2.0, 0.05);
  StepSeconds(3.0f);
  EXPECT_TRUE(truck->truckMoving);
  EXPECT_FLOAT_EQ(truck->currentCurveRate, 0.0f);
  Time::timeScale = 1.0f;
  EXPECT_NEAR(SecondsUntilUnloaded(), 0.9 + 1.0, 0.08);
}

// At double speed only the drive and the last second are shorter.
TEST_F(TruckTest, TimeScaleShortensOnlyTheDriveAndTheLastSecond) {
  Time::timeScale = 2.0f;
  LevelSpawnManager::instance->ActivateNextTile();
  EXPECT_NEAR(SecondsUntilUnloaded(), 2.5 + (0.9 + 1.0) / 2.0, 0.08);
  Time::timeScale = 1.0f;
}

// Without a usable path the base is moved at once, and the log names the tile.
TEST_F(TruckTest, TileWithoutAPathMovesTheBaseAtOnce) {
  TilesScript* oldTile = LevelSpawnManager::instance->ShareCurrentTileScript();
  SplinePath* path = oldTile->ShareTruckPath();
  while (path->nodeCount() > 1) path->RemoveNode(0);
  LevelSpawnManager::instance->ActivateNextTile();
  Step();
  EXPECT_TRUE(BaseOnNewTile());
  EXPECT_EQ(LogCount("\"" + oldTile->gameObject()->name() + "\" has no truck path"), 1);
  EXPECT_FALSE(truck->truckMoving);
}

TEST_F(TruckTest, NoTruckMovesTheBaseAtOnce) {
  truck->spawnedTruck = nullptr;
  LevelSpawnManager::instance->ActivateNextTile();
  Step();
  EXPECT_TRUE(BaseOnNewTile());
  EXPECT_EQ(truck->tripsDone(), 1);
}

}  // namespace
}  // namespace fl::test
