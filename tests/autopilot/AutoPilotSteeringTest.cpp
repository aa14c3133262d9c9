// Steering the figure by the stick alone: it reaches the point it is sent to and
// stops there, walks round a wall by the navigation mesh's path, and gets past
// an obstacle the mesh does not know by stepping aside.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "autopilot/AutoPilotHands.h"
#include "autopilot/AutoPilotSteering.h"
#include "game/player/PlayerController.h"
#include "support/EngineFixture.h"

namespace fl::test {
namespace {

float Flat(Vector3 a, Vector3 b) { return Vector2::Distance({a.x, a.z}, {b.x, b.z}); }

class AutoPilotSteeringTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Input::SetScreenSize({540, 960});
  }

  // The game's figure: a body moved by velocity, a capsule, a controller reading
  // its own on-screen stick, tuned like the real one (11 units per second).
  PlayerController* MakeFigure(Vector3 at) {
    GameObject* figure = GameObject::Create("Player");
    figure->transform()->SetPosition(at);
    auto* body = figure->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetConstraints(RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionY);
    auto* capsule = figure->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.5f);
    capsule->SetHeight(1.8f);
    capsule->SetCenter({0, 0.9f, 0});
    auto* controller = figure->AddComponent<PlayerController>();
    controller->thisRigidbody = body;
    controller->moveSpeed = 550.0f;
    controller->joystick = GameObject::Create("Joystick")->AddComponent<Joystick>();
    return controller;
  }
  // A solid wall standing on the ground, known to the navigation mesh when `onMesh`.
  static void MakeWall(Vector3 centre, Vector3 size, bool onMesh) {
    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->SetPosition(centre);
    wall->AddComponent<BoxCollider>()->SetSize(size);
    if (onMesh) {
      auto* source = wall->AddComponent<NavMeshSource>();
      source->walkable = false;
      source->size = size;
    }
  }
  static void MakeGround() {
    auto* ground = GameObject::Create("Ground")->AddComponent<NavMeshSource>();
    ground->center = {0, -0.5f, 0};
    ground->size = {80, 1, 80};
  }

  // Drives the figure toward `goal` as the autopilot does, one frame at a time,
  // until it has arrived or `seconds` of game time have passed; then keeps the
  // stick centred for half a second. Returns the game time the walk took.
  double Walk(PlayerController* figure, Vector3 goal, double seconds) {
    steering.SetGoal(goal);
    const double start = Time::time;
    while (Time::time - start < seconds && !steering.Arrived(figure->transform()->position())) {
      hands.Steer(figure->joystick.get(), steering.Update(figure->transform()->position(), Time::time));
      longestPath = std::max(longestPath, steering.path().size());
      Step();
    }
    const double took = Time::time - start;
    for (int i = 0; i < 30; ++i) {
      hands.Steer(figure->joystick.get(), steering.Update(figure->transform()->position(), Time::time));
      Step();
    }
    return took;
  }

  AutoPilotHands hands;
  AutoPilotSteering steering;
  size_t longestPath = 0;  // most corners of any plan during the last walk
};

TEST_F(AutoPilotSteeringTest, ReachesThePointAndStopsThere) {
  const Vector3 goals[] = {{0, 0, 10}, {0, 0, -8}, {-12, 0, 0}, {9, 0, 9}, {25, 0, -18}, {1.2f, 0, 0.4f}};
  for (Vector3 goal : goals) {
    SCOPED_TRACE(testing::Message() << goal.x << ", " << goal.z);
    PlayerController* figure = MakeFigure({0, 0, 0});
    steering = AutoPilotSteering{};
    const double took = Walk(figure, goal, 20);
    const Vector3 at = figure->transform()->position();
    // Arrived, did not drift past after letting go, and at a walking pace.
    EXPECT_LE(Flat(at, goal), steering.arriveDistance + 0.1f);
    EXPECT_LT(figure->thisRigidbody->velocity().magnitude(), 0.01f);
    EXPECT_LT(took, Flat({}, goal) / 11.0 + 2.0);
    EXPECT_EQ(steering.sidesteps(), 0) << "nothing was in the way";
    Destroy(figure->joystick->gameObject());
    Destroy(figure->gameObject());
    Step();
  }
}

TEST_F(AutoPilotSteeringTest, WithoutAGoalTheStickStaysCentred) {
  EXPECT_EQ(steering.Update({3, 0, 4}, 0.0), Vector2(0, 0));
  steering.SetGoal({3, 0, 4});
  EXPECT_EQ(steering.Update({3.2f, 0, 4}, 0.1), Vector2(0, 0)) << "already there";
  // Far off: full stick; on the last stretch: less, but never below the minimum.
  EXPECT_NEAR(steering.Update({3, 0, -20}, 0.2).magnitude(), 1.0f, 1e-4f);
  const float near = steering.Update({3, 0, 3}, 0.3).magnitude();
  EXPECT_LT(near, 1.0f);
  EXPECT_GE(near, steering.minimumStick);
  steering.Clear();
  EXPECT_FALSE(steering.hasGoal());
  EXPECT_EQ(steering.Update({3, 0, -20}, 0.4), Vector2(0, 0));
}

TEST_F(AutoPilotSteeringTest, WalksRoundAWallByTheNavigationMesh) {
  MakeGround();
  // A long wall across the way, open at both ends.
  MakeWall({0, 1, 6}, {24, 2, 1}, true);
  ASSERT_TRUE(NavMesh::Build());
  PlayerController* figure = MakeFigure({0, 0, 0});
  Walk(figure, {0, 0, 12}, 20);
  EXPECT_LE(Flat(figure->transform()->position(), {0, 0, 12}), steering.arriveDistance + 0.1f);
  EXPECT_GT(longestPath, 2u) << "the path bends round the wall";
  EXPECT_EQ(steering.sidesteps(), 0) << "it never ran into the wall";
}

TEST_F(AutoPilotSteeringTest, StepsAsideWhenSomethingTheMeshDoesNotKnowIsInTheWay) {
  MakeWall({0, 1, 5}, {4, 2, 1}, false);
  PlayerController* figure = MakeFigure({0, 0, 0});
  Walk(figure, {0, 0, 10}, 20);
  EXPECT_LE(Flat(figure->transform()->position(), {0, 0, 10}), steering.arriveDistance + 0.1f);
  EXPECT_GE(steering.sidesteps(), 1);
}

}  // namespace
}  // namespace fl::test
