#include <gtest/gtest.h>

#include <cmath>

#include "NavFixture.h"

namespace fl::test {
namespace {

class NavMeshObstacleTest : public NavFixture {
 protected:
  void SetUp() override {
    NavFixture::SetUp();
    Ground();
  }
  NavMeshObstacle* BoxObstacle(Vector3 at, Vector3 size, float yawDegrees = 0) {
    GameObject* go = GameObject::Create("obstacle");
    go->transform()->SetPosition(at);
    go->transform()->SetEulerAngles({0, yawDegrees, 0});
    auto* o = go->AddComponent<NavMeshObstacle>();
    o->size = size;
    return o;
  }
  NavMeshObstacle* CylinderObstacle(Vector3 at, float radius, float height) {
    auto* o = GameObject::Create("post")->AddComponent<NavMeshObstacle>();
    o->transform()->SetPosition(at);
    o->shape = NavMeshObstacleShape::Cylinder;
    o->radius = radius;
    o->height = height;
    return o;
  }
  // Runs frames until the mesh holds every obstacle change.
  void Settle() {
    for (int i = 0; i < 120; ++i) {
      Step();
      if (nav().carvingUpToDate()) return;
    }
    FAIL() << "carving never caught up";
  }
  static bool Walkable(Vector3 p) {
    Vector3 out;
    return NavMesh::SamplePosition(p, 0.2f, out);
  }
};

TEST_F(NavMeshObstacleTest, AgentsWalkAroundAWallAddedAfterTheBuild) {
  // The wall goes up before the walk starts, or while the agent is on its way.
  for (bool whileWalking : {false, true}) {
    SCOPED_TRACE(whileWalking ? "added while walking" : "added before the walk");
    TearDown();
    SetUp();
    ASSERT_TRUE(NavMesh::Build());
    const Vector3 start(0, 0, -20), target(0, 0, 20);
    NavMeshAgent* a = Agent(start);
    ASSERT_TRUE(a->SetDestination(target));
    NavMeshObstacle* wall = nullptr;
    if (!whileWalking) {
      wall = BoxObstacle({0, 1, 0}, {20, 2, 1});
      Settle();
    } else {
      Step(60);
      wall = BoxObstacle({0, 1, 0}, {20, 2, 1});
    }
    EXPECT_TRUE(wall->carved());
    bool crossed = false;
    bool arrived = false;
    for (int i = 0; i < 60 * 40 && !arrived; ++i) {
      Step();
      const Vector3 p = a->transform()->position();
      // The footprint, and half an agent radius around it.
      crossed = crossed || (std::fabs(p.x) < 10.25f && std::fabs(p.z) < 0.75f);
      arrived = a->hasPath() && a->remainingDistance() <= 0.05f && a->velocity().magnitude() < 1e-4f;
    }
    EXPECT_TRUE(arrived);
    EXPECT_FALSE(crossed);
    EXPECT_LT(Flat(a->transform()->position(), target), 0.06f);
    // The planned path crosses z = 0 beside the wall, not through it.
    std::vector<Vector3> corners;
    ASSERT_TRUE(NavMesh::CalculatePath(start, target, corners));
    for (size_t i = 1; i < corners.size(); ++i) {
      const Vector3 p = corners[i - 1], q = corners[i];
      if (p.z * q.z > 0) continue;
      const float x = p.z == q.z ? p.x : p.x + (q.x - p.x) * (0 - p.z) / (q.z - p.z);
      EXPECT_GE(std::fabs(x), 10.0f + 0.4f);
    }
  }
}

TEST_F(NavMeshObstacleTest, ObstaclesCutTheirShapeAndGiveItBackWhenGone) {
  struct Case {
    const char* name;
    bool cylinder;
    bool destroy;  // else disable
  } cases[] = {
      {"box disabled", false, false},
      {"box destroyed", false, true},
      {"cylinder disabled", true, false},
      {"cylinder destroyed", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    ASSERT_TRUE(NavMesh::Build());
    NavMeshObstacle* o = c.cylinder ? CylinderObstacle({5, 1, 5}, 1.5f, 2) : BoxObstacle({5, 1, 5}, {3, 2, 3});
    Settle();
    EXPECT_FALSE(Walkable({5, 0, 5}));
    // Cut wider by the agent radius: 1.5 + 0.5 from the centre.
    EXPECT_FALSE(Walkable({5 + 1.8f, 0, 5}));
    EXPECT_TRUE(Walkable({5 + 2.6f, 0, 5}));
    if (c.destroy) {
      Destroy(o->gameObject());
    } else {
      o->SetEnabled(false);
      EXPECT_FALSE(o->carved());
    }
    Settle();
    EXPECT_TRUE(Walkable({5, 0, 5}));
  }
}

TEST_F(NavMeshObstacleTest, ObstaclesMadeBeforeTheBuildAreCutByIt) {
  BoxObstacle({-5, 1, 0}, {2, 2, 2});
  ASSERT_TRUE(NavMesh::Build());
  EXPECT_TRUE(nav().carvingUpToDate());
  EXPECT_FALSE(Walkable({-5, 0, 0}));
  EXPECT_TRUE(Walkable({5, 0, 0}));
}

TEST_F(NavMeshObstacleTest, TurnedBoxesCutAlongTheirTurn) {
  ASSERT_TRUE(NavMesh::Build());
  // A long thin box along local x, turned 45 degrees about y: local +x points
  // to world (+x, -z) in the engine's left-handed convention.
  BoxObstacle({0, 1, 0}, {24, 2, 1}, 45);
  Settle();
  EXPECT_FALSE(Walkable({6, 0, -6}));
  EXPECT_FALSE(Walkable({-6, 0, 6}));
  EXPECT_TRUE(Walkable({6, 0, 6}));
  EXPECT_TRUE(Walkable({-6, 0, -6}));
}

TEST_F(NavMeshObstacleTest, BuildingsWiderThanTilesAreCutWhole) {
  ASSERT_TRUE(NavMesh::Build());
  BoxObstacle({0, 2, 0}, {34, 4, 22});
  Settle();
  for (float x = -16.5f; x <= 16.5f; x += 1.5f)
    for (float z = -10.5f; z <= 10.5f; z += 1.5f) EXPECT_FALSE(Walkable({x, 0, z})) << x << "," << z;
  for (Vector3 p : {Vector3(18.5f, 0, 0), Vector3(-18.5f, 0, 0), Vector3(0, 0, 12.5f), Vector3(0, 0, -12.5f)})
    EXPECT_TRUE(Walkable(p)) << p.x << "," << p.z;
}

TEST_F(NavMeshObstacleTest, MovingObstaclesAreCutAgainOnlyPastTheThreshold) {
  ASSERT_TRUE(NavMesh::Build());
  NavMeshObstacle* o = BoxObstacle({0, 1, 0}, {2, 2, 2});
  o->carvingMoveThreshold = 4.0f;
  Settle();
  ASSERT_FALSE(Walkable({0, 0, 0}));
  // 3 m: below the threshold, the old cut stays.
  o->transform()->SetPosition({3, 1, 0});
  Settle();
  EXPECT_FALSE(Walkable({0, 0, 0}));
  EXPECT_TRUE(Walkable({4.2f, 0, 0}));
  // 5 m from where it was cut: cut again at the new place.
  o->transform()->SetPosition({5, 1, 0});
  Settle();
  EXPECT_TRUE(Walkable({0, 0, 0}));
  EXPECT_FALSE(Walkable({5, 0, 0}));
  // Resizing is an edit too.
  o->size = {8, 2, 2};
  Settle();
  EXPECT_FALSE(Walkable({8.5f, 0, 0}));
  // Carving off gives the area back.
  o->carving = false;
  Settle();
  EXPECT_FALSE(o->carved());
  EXPECT_TRUE(Walkable({5, 0, 0}));
}

TEST_F(NavMeshObstacleTest, ManyObstaclesAtOnceAreAllCut) {
  // More changes in one frame than the tile cache queues at a time.
  ASSERT_TRUE(NavMesh::Build());
  std::vector<NavMeshObstacle*> posts;
  for (int i = 0; i < 100; ++i)
    posts.push_back(CylinderObstacle({-27.0f + (i % 10) * 6.0f, 1, -27.0f + (i / 10) * 6.0f}, 0.5f, 2));
  Settle();
  for (NavMeshObstacle* p : posts) {
    EXPECT_TRUE(p->carved());
    EXPECT_FALSE(Walkable(p->transform()->position() - Vector3(0, 1, 0)));
  }
}

}  // namespace
}  // namespace fl::test
