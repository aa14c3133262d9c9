#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "NavFixture.h"
#include "engine/core/Log.h"

namespace fl::test {
namespace {

// Re-issues a destination from its Update every frame, as unit controllers do,
// and records what pathPending says right after each call.
class DestinationDriver : public Behaviour {
 public:
  NavMeshAgent* agent = nullptr;
  Vector3 target;
  std::vector<bool> pendingAfterCall;
  bool allCallsAccepted = true;

 protected:
  void Update() override {
    allCallsAccepted = agent->SetDestination(target) && allCallsAccepted;
    pendingAfterCall.push_back(agent->pathPending());
  }
};

class NavMeshAgentTest : public NavFixture {
 protected:
  void SetUp() override {
    NavFixture::SetUp();
    Ground();
  }
  void BuildMesh() { ASSERT_TRUE(NavMesh::Build()); }
  Vector3 Pos(NavMeshAgent* a) { return a->transform()->position(); }
};

TEST_F(NavMeshAgentTest, WalksToItsDestinationWithPathStateAlongTheWay) {
  BuildMesh();
  NavMeshAgent* a = Agent({-20, 0, -10});
  const Vector3 target(20, 0, 20);
  EXPECT_FALSE(a->hasPath());
  EXPECT_EQ(a->remainingDistance(), 0.0f);
  ASSERT_TRUE(a->SetDestination(target));
  EXPECT_TRUE(a->pathPending());
  EXPECT_FALSE(a->hasPath());
  EXPECT_TRUE(std::isinf(a->remainingDistance()));
  EXPECT_LT(Vector3::Distance(a->destination(), target), 0.05f);

  Step();
  EXPECT_FALSE(a->pathPending());
  EXPECT_TRUE(a->hasPath());
  // Straight line on open ground: 50 m less the first step.
  EXPECT_NEAR(a->remainingDistance(), 50.0f, 0.1f);

  float last = a->remainingDistance();
  bool shrinking = true;
  int frames = 0;
  while (frames < 60 * 30 && !(a->remainingDistance() <= 0.05f && a->velocity().magnitude() < 1e-4f)) {
    Step();
    ++frames;
    shrinking = shrinking && a->remainingDistance() <= last + 1e-3f;
    last = a->remainingDistance();
    // Remaining distance is the path left from where the agent stands.
    if (frames % 30 == 0) {
      EXPECT_NEAR(a->remainingDistance(), Flat(Pos(a), target), 0.05f);
    }
  }
  EXPECT_TRUE(shrinking);
  EXPECT_LT(Flat(Pos(a), target), 0.06f);
  EXPECT_NEAR(Pos(a).y, 0.0f, 0.06f);
  // 50 m at 3.5 m/s plus speeding up and the final slow-down.
  EXPECT_GT(frames * frameStep, 50.0f / 3.5f);
  EXPECT_LT(frames * frameStep, 50.0f / 3.5f + 3.0f);
  EXPECT_TRUE(a->hasPath());
  Step(30);
  EXPECT_LT(Flat(Pos(a), target), 0.06f);
  EXPECT_EQ(a->velocity(), Vector3::zero());
}

TEST_F(NavMeshAgentTest, DestinationReissuedEveryFrameKeepsThePathAndArrives) {
  BuildMesh();
  NavMeshAgent* a = Agent({-20, 0, 0});
  auto* driver = a->gameObject()->AddComponent<DestinationDriver>();
  driver->agent = a;
  driver->target = {20, 0, 5};
  ASSERT_TRUE(RunUntilArrived(a, 20));
  ASSERT_GT(driver->pendingAfterCall.size(), 600u);
  EXPECT_TRUE(driver->allCallsAccepted);
  EXPECT_TRUE(driver->pendingAfterCall.front());
  EXPECT_EQ(std::count(driver->pendingAfterCall.begin(), driver->pendingAfterCall.end(), true), 1);
  EXPECT_LT(Flat(Pos(a), driver->target), 0.06f);
  // Small wobbles of the target (within 0.1 m) do not restart planning either.
  driver->target += Vector3(0.05f, 0, -0.05f);
  Step(10);
  EXPECT_EQ(std::count(driver->pendingAfterCall.begin(), driver->pendingAfterCall.end(), true), 1);
  // A real move of the target does, for the frame of the call.
  driver->target += Vector3(3, 0, 0);
  Step(2);
  EXPECT_EQ(std::count(driver->pendingAfterCall.begin(), driver->pendingAfterCall.end(), true), 2);
  EXPECT_TRUE(driver->pendingAfterCall[driver->pendingAfterCall.size() - 2]);
}

TEST_F(NavMeshAgentTest, StopsAtItsStoppingDistance) {
  BuildMesh();
  for (float stop : {0.2f, 1.0f, 3.0f, 8.0f}) {
    SCOPED_TRACE(stop);
    NavMeshAgent* a = Agent({-20, 0, 0});
    a->stoppingDistance = stop;
    const Vector3 target(20, 0, 0);
    ASSERT_TRUE(a->SetDestination(target));
    ASSERT_TRUE(RunUntilArrived(a, 30));
    EXPECT_LE(a->remainingDistance(), stop);
    EXPECT_NEAR(Flat(Pos(a), target), stop, 0.05f);
    EXPECT_EQ(a->velocity(), Vector3::zero());
    const Vector3 held = Pos(a);
    Step(60);
    EXPECT_LT(Vector3::Distance(Pos(a), held), 1e-3f);
    EXPECT_TRUE(a->hasPath());
    DestroyImmediate(a->gameObject());
  }
}

TEST_F(NavMeshAgentTest, ReachingTheStoppingDistanceReportsMotionOnThatFrame) {
  // A controller that waits for "remaining below 0.2 while still moving" must
  // see that moment: velocity drops to zero only on the frame after arrival.
  BuildMesh();
  NavMeshAgent* a = Agent({-10, 0, 0});
  a->stoppingDistance = 0.2f;
  ASSERT_TRUE(a->SetDestination({10, 0, 0}));
  bool sawArrivalWhileMoving = false;
  for (int i = 0; i < 60 * 15 && !sawArrivalWhileMoving; ++i) {
    Step();
    sawArrivalWhileMoving = a->remainingDistance() <= 0.2f && a->velocity().magnitude() > 0;
  }
  EXPECT_TRUE(sawArrivalWhileMoving);
  Step();
  EXPECT_EQ(a->velocity(), Vector3::zero());
}

TEST_F(NavMeshAgentTest, TurnsTowardItsMotionOnlyWhileMoving) {
  BuildMesh();
  NavMeshAgent* a = Agent({0, 0, 0});
  a->transform()->SetEulerAngles({0, 180, 0});  // facing -z
  Step(30);
  // Standing still: the facing code gave it stays.
  EXPECT_EQ(a->transform()->rotation(), Quaternion::Euler(0, 180, 0));

  ASSERT_TRUE(a->SetDestination({20, 0, 0}));  // off along +x
  Step(6);
  // Turning at 120 deg/s, so after 0.1 s it has turned at most 12 degrees.
  const float turned = Quaternion::Angle(a->transform()->rotation(), Quaternion::Euler(0, 180, 0));
  EXPECT_GT(turned, 1.0f);
  EXPECT_LE(turned, 12.5f);
  Step(120);
  EXPECT_GT(Vector3::Dot(a->transform()->forward(), Vector3::right()), 0.99f);

  ASSERT_TRUE(RunUntilArrived(a, 10));
  a->transform()->SetEulerAngles({0, 45, 0});
  Step(60);
  EXPECT_EQ(a->transform()->rotation(), Quaternion::Euler(0, 45, 0));

  // With updateRotation off it never turns.
  a->updateRotation = false;
  ASSERT_TRUE(a->SetDestination({0, 0, -20}));
  Step(120);
  EXPECT_GT(a->velocity().magnitude(), 1.0f);
  EXPECT_EQ(a->transform()->rotation(), Quaternion::Euler(0, 45, 0));
}

TEST_F(NavMeshAgentTest, FollowsItsTransformWhenCodeMovesIt) {
  BuildMesh();
  struct Case {
    const char* name;
    Vector3 moveBy;
  } cases[] = {{"a shove", {0.5f, 0, 0.6f}}, {"a teleport", {12, 0, 15}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavMeshAgent* a = Agent({-20, 0, -20});
    const Vector3 target(20, 0, 20);
    ASSERT_TRUE(a->SetDestination(target));
    Step(60);
    const Vector3 moved = Pos(a) + c.moveBy;
    a->transform()->SetPosition(moved);
    Step();
    // It carries on from where it was put, not from where it had been.
    EXPECT_LT(Flat(Pos(a), moved), 0.1f);
    EXPECT_FALSE(a->pathPending());
    EXPECT_TRUE(a->hasPath());
    EXPECT_NEAR(a->remainingDistance(), Flat(Pos(a), target), 0.1f);
    ASSERT_TRUE(RunUntilArrived(a, 30));
    EXPECT_LT(Flat(Pos(a), target), 0.06f);
    DestroyImmediate(a->gameObject());
  }
}

TEST_F(NavMeshAgentTest, CodeMovesAreHeldToTheMesh) {
  Wall({0, 1.5f, 0}, {4, 3, 4});
  BuildMesh();
  NavMeshAgent* a = Agent({-10, 0, 0});
  Step();
  // Pushed up in the air, then off the ground's edge: it stays on the mesh.
  a->transform()->SetPosition({-10, 1.5f, 0});
  Step();
  EXPECT_NEAR(Pos(a).y, 0.0f, 0.06f);
  a->transform()->SetPosition({32, 0, 5});
  Step();
  EXPECT_NEAR(Pos(a).x, 29.1f, 0.35f);
  EXPECT_NEAR(Pos(a).z, 5.0f, 0.1f);
  // Shoved into the wall from close by: stopped at the walkable edge.
  a->transform()->SetPosition({-3.0f, 0, 0});
  Step();
  a->transform()->SetPosition({-2.2f, 0, 0});
  Step();
  EXPECT_LT(Pos(a).x, -2.4f);
  EXPECT_TRUE(a->isOnNavMesh());
}

TEST_F(NavMeshAgentTest, FiftyAgentsSentToOnePointDoNotOverlap) {
  BuildMesh();
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 50; ++i)
    agents.push_back(Agent({-25.0f + (i % 10) * 5.0f, 0, -25.0f + (i / 10) * 3.0f}));
  const Vector3 target(0, 0, 10);
  for (NavMeshAgent* a : agents) ASSERT_TRUE(a->SetDestination(target));
  float closest = INFINITY;
  for (int second = 0; second < 25; ++second) {
    StepSeconds(1.0f);
    if (second < 15) continue;  // still gathering
    for (size_t i = 0; i < agents.size(); ++i)
      for (size_t j = i + 1; j < agents.size(); ++j)
        closest = std::min(closest, Flat(Pos(agents[i]), Pos(agents[j])));
  }
  EXPECT_GE(closest, 2 * 0.5f * 0.8f);
  // And they did gather: 50 discs of radius 0.5 fit within about 5 m.
  for (NavMeshAgent* a : agents) EXPECT_LT(Flat(Pos(a), target), 6.0f);
}

// Past a couple of hundred agents the crowd samples fewer velocities and looks
// less far where agents are packed; bodies must still never pass through each
// other, and the group must still get where it was sent.
TEST_F(NavMeshAgentTest, ALargePackedCrowdStillKeepsBodiesApartAndGathers) {
  BuildMesh();
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 260; ++i) agents.push_back(Agent({-26.0f + (i % 20) * 1.3f, 0, -26.0f + (i / 20) * 1.3f}));
  ASSERT_EQ(nav().placedAgentCount(), 260);
  const Vector3 target(5, 0, 10);
  for (NavMeshAgent* a : agents) ASSERT_TRUE(a->SetDestination(target));
  float closest = INFINITY;
  for (int second = 0; second < 40; ++second) {
    StepSeconds(1.0f);
    if (second < 3) continue;  // the block loosens up first
    for (size_t i = 0; i < agents.size(); ++i)
      for (size_t j = i + 1; j < agents.size(); ++j) closest = std::min(closest, Flat(Pos(agents[i]), Pos(agents[j])));
  }
  // The middle of a group this size presses harder than fifty agents do: bodies
  // may sink a quarter into each other there, never further.
  EXPECT_GE(closest, 2 * 0.5f * 0.75f);
  // 260 discs of radius 0.5 fit within about 9 m.
  int near = 0;
  for (NavMeshAgent* a : agents) near += Flat(Pos(a), target) < 11.0f ? 1 : 0;
  EXPECT_EQ(near, 260);
}

TEST_F(NavMeshAgentTest, RadiusChangedAtRunTimeKeepsAgentsFurtherApart) {
  BuildMesh();
  for (float radius : {0.5f, 1.5f}) {
    SCOPED_TRACE(radius);
    NavMeshAgent* a = Agent({-10, 0, -1});
    NavMeshAgent* b = Agent({-10, 0, 1});
    Step();
    a->radius = radius;
    b->radius = radius;
    ASSERT_TRUE(a->SetDestination({10, 0, 0}));
    ASSERT_TRUE(b->SetDestination({10, 0, 0}));
    StepSeconds(10);
    EXPECT_GE(Flat(Pos(a), Pos(b)), 2 * radius * 0.9f);
    EXPECT_LT(Flat(Pos(a), Pos(b)), 2 * radius * 1.5f);
    DestroyImmediate(a->gameObject());
    DestroyImmediate(b->gameObject());
  }
}

TEST_F(NavMeshAgentTest, SpeedChangedAtRunTimeIsUsed) {
  BuildMesh();
  NavMeshAgent* a = Agent({-25, 0, 0});
  ASSERT_TRUE(a->SetDestination({25, 0, 0}));
  for (float speed : {1.0f, 6.0f, 2.5f}) {
    a->speed = speed;
    StepSeconds(1.5f);
    EXPECT_NEAR(a->velocity().magnitude(), speed, 0.02f);
  }
}

TEST_F(NavMeshAgentTest, DisablingLeavesTheCrowdAndEnablingSnapsBack) {
  BuildMesh();
  NavMeshAgent* a = Agent({0, 0, 0});
  ASSERT_TRUE(a->SetDestination({20, 0, 0}));
  Step(30);
  EXPECT_EQ(nav().placedAgentCount(), 1);
  a->SetEnabled(false);
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_EQ(nav().placedAgentCount(), 0);
  EXPECT_FALSE(a->hasPath());
  Log::BeginCapture();
  EXPECT_FALSE(a->SetDestination({20, 0, 0}));
  Log::EndCapture();
  // Code carries it off the ground while disabled; nothing pulls it back.
  a->transform()->SetPosition({-31.5f, 2, 10});
  Step(30);
  EXPECT_EQ(Pos(a), Vector3(-31.5f, 2, 10));

  a->SetEnabled(true);
  EXPECT_TRUE(a->isOnNavMesh());
  EXPECT_EQ(nav().placedAgentCount(), 1);
  EXPECT_NEAR(Pos(a).x, -29.1f, 0.35f);
  EXPECT_NEAR(Pos(a).y, 0.0f, 0.06f);
  EXPECT_NEAR(Pos(a).z, 10.0f, 0.1f);
  EXPECT_FALSE(a->hasPath());
  ASSERT_TRUE(a->SetDestination({-20, 0, 10}));
  EXPECT_TRUE(RunUntilArrived(a, 10));

  // Deactivating the object works the same way.
  a->gameObject()->SetActive(false);
  EXPECT_EQ(nav().placedAgentCount(), 0);
  a->gameObject()->SetActive(true);
  EXPECT_EQ(nav().placedAgentCount(), 1);
}

TEST_F(NavMeshAgentTest, WithoutAMeshAgentsWaitAndAreCarriedOverByTheBuild) {
  NavMeshAgent* a = Agent({5, 1.0f, 5});
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_FALSE(a->SetDestination({10, 0, 10}));
  Step(10);
  EXPECT_EQ(Pos(a), Vector3(5, 1.0f, 5));
  EXPECT_EQ(a->velocity(), Vector3::zero());

  BuildMesh();
  EXPECT_TRUE(a->isOnNavMesh());
  EXPECT_NEAR(Pos(a).y, 0.0f, 0.06f);
  ASSERT_TRUE(a->SetDestination({10, 0, 10}));
  EXPECT_TRUE(RunUntilArrived(a, 10));

  NavMesh::Clear();
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_FALSE(a->hasPath());
  EXPECT_FALSE(a->SetDestination({0, 0, 0}));
  Step(10);
}

TEST_F(NavMeshAgentTest, RebuildingReplacesAgentsAndKeepsTheirDestinations) {
  BuildMesh();
  NavMeshAgent* a = Agent({0, 0, -20});
  const Vector3 target(0, 0, 20);
  ASSERT_TRUE(a->SetDestination(target));
  Step(60);
  // A wall goes up across its way and the level is rebuilt.
  Wall({0, 1.5f, 5}, {30, 3, 1});
  BuildMesh();
  EXPECT_TRUE(a->isOnNavMesh());
  Step();
  EXPECT_TRUE(a->hasPath());
  EXPECT_GT(a->remainingDistance(), 30.0f);  // the way round
  ASSERT_TRUE(RunUntilArrived(a, 30));
  EXPECT_LT(Flat(Pos(a), target), 0.06f);
}

TEST_F(NavMeshAgentTest, IsStoppedHoldsStillAndKeepsThePath) {
  BuildMesh();
  NavMeshAgent* a = Agent({-20, 0, 0});
  ASSERT_TRUE(a->SetDestination({20, 0, 0}));
  Step(120);
  a->isStopped = true;
  Step();
  const Vector3 held = Pos(a);
  const float left = a->remainingDistance();
  Step(60);
  EXPECT_LT(Vector3::Distance(Pos(a), held), 1e-4f);
  EXPECT_EQ(a->velocity(), Vector3::zero());
  EXPECT_TRUE(a->hasPath());
  EXPECT_NEAR(a->remainingDistance(), left, 1e-3f);
  a->isStopped = false;
  EXPECT_TRUE(RunUntilArrived(a, 20));
}

TEST_F(NavMeshAgentTest, ResetPathStopsAndForgets) {
  BuildMesh();
  NavMeshAgent* a = Agent({-20, 0, 0});
  ASSERT_TRUE(a->SetDestination({20, 0, 0}));
  Step(60);
  a->ResetPath();
  EXPECT_FALSE(a->hasPath());
  EXPECT_FALSE(a->pathPending());
  EXPECT_EQ(a->remainingDistance(), 0.0f);
  Step();
  const Vector3 held = Pos(a);
  Step(60);
  EXPECT_LT(Vector3::Distance(Pos(a), held), 1e-4f);
  // The same destination as before is a new request now.
  ASSERT_TRUE(a->SetDestination({20, 0, 0}));
  EXPECT_TRUE(a->pathPending());
}

TEST_F(NavMeshAgentTest, WarpMovesAtOnceAndPlansAgainFromThere) {
  BuildMesh();
  NavMeshAgent* a = Agent({-20, 0, 0});
  ASSERT_TRUE(a->SetDestination({20, 0, 0}));
  Step(30);
  ASSERT_TRUE(a->Warp({15, 3, 10}));
  EXPECT_LT(Vector3::Distance(Pos(a), {15, 0, 10}), 0.06f);
  Step();
  EXPECT_NEAR(a->remainingDistance(), Flat(Pos(a), {20, 0, 0}), 0.1f);
  EXPECT_TRUE(RunUntilArrived(a, 10));
  EXPECT_FALSE(a->Warp({100, 0, 100}));
  EXPECT_LT(Flat(Pos(a), {20, 0, 0}), 0.06f);
}

TEST_F(NavMeshAgentTest, UpdatePositionOffLeavesTheTransformAlone) {
  BuildMesh();
  NavMeshAgent* a = Agent({-10, 0, 0});
  a->updatePosition = false;
  ASSERT_TRUE(a->SetDestination({10, 0, 0}));
  Step(120);
  EXPECT_EQ(Pos(a), Vector3(-10, 0, 0));
  EXPECT_GT(a->nextPosition().x, -5.0f);
}

TEST_F(NavMeshAgentTest, FrozenTimeFreezesAgents) {
  BuildMesh();
  NavMeshAgent* a = Agent({-10, 0, 0});
  ASSERT_TRUE(a->SetDestination({10, 0, 0}));
  Step(30);
  Time::timeScale = 0.0f;
  const Vector3 held = Pos(a);
  Step(60);
  EXPECT_EQ(Pos(a), held);
  // Paths are still planned while frozen.
  ASSERT_TRUE(a->SetDestination({10, 0, 10}));
  Step();
  EXPECT_FALSE(a->pathPending());
  EXPECT_NEAR(a->remainingDistance(), Flat(held, {10, 0, 10}), 0.1f);
  EXPECT_EQ(Pos(a), held);
  Time::timeScale = 1.0f;
  EXPECT_TRUE(RunUntilArrived(a, 10));
}

TEST_F(NavMeshAgentTest, DestinationsFarFromTheMeshAreRefused) {
  BuildMesh();
  NavMeshAgent* a = Agent({0, 0, 0});
  EXPECT_FALSE(a->SetDestination({100, 0, 0}));
  EXPECT_FALSE(a->pathPending());
  EXPECT_FALSE(a->hasPath());
  // Near the mesh: snapped onto it.
  ASSERT_TRUE(a->SetDestination({33, 0, 0}));
  EXPECT_NEAR(a->destination().x, 29.1f, 0.35f);
  EXPECT_TRUE(RunUntilArrived(a, 15));
}

TEST_F(NavMeshAgentTest, UnreachableDestinationLeadsAsCloseAsTheMeshAllows) {
  // A pen with no gate around the target.
  Wall({20, 1.5f, -6}, {13, 3, 1});
  Wall({20, 1.5f, 6}, {13, 3, 1});
  Wall({14, 1.5f, 0}, {1, 3, 13});
  Wall({26, 1.5f, 0}, {1, 3, 13});
  BuildMesh();
  NavMeshAgent* a = Agent({-20, 0, 0});
  ASSERT_TRUE(a->SetDestination({16, 0, 0}));  // 3 m inside the west wall
  Step();
  EXPECT_TRUE(a->hasPath());
  ASSERT_TRUE(RunUntilArrived(a, 20));
  // It waits outside the west wall, the side nearest the target (3 m from it at
  // best); a partial path ends on the polygon the search found closest.
  EXPECT_LT(Pos(a).x, 13.5f - 0.4f);
  EXPECT_LT(Flat(Pos(a), {16, 0, 0}), 4.0f);
  EXPECT_EQ(a->velocity(), Vector3::zero());
}

TEST_F(NavMeshAgentTest, CrowdGrowsPastItsFirstCapacity) {
  BuildMesh();
  const int count = nav().crowdCapacity() + 50;
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < count; ++i)
    agents.push_back(Agent({-28.0f + (i % 40) * 1.4f, 0, -28.0f + (i / 40) * 1.4f}));
  EXPECT_EQ(nav().placedAgentCount(), count);
  EXPECT_GE(nav().crowdCapacity(), count);
  NavMeshAgent* first = agents.front();
  NavMeshAgent* last = agents.back();
  for (NavMeshAgent* a : {first, last}) ASSERT_TRUE(a->SetDestination(Pos(a) + Vector3(0.5f, 0, 0)));
  Step(5);
  EXPECT_TRUE(first->hasPath());
  EXPECT_TRUE(last->hasPath());
  for (NavMeshAgent* a : agents) EXPECT_TRUE(a->isOnNavMesh());
}

TEST_F(NavMeshAgentTest, DestroyedAgentsLeaveTheCrowd) {
  BuildMesh();
  NavMeshAgent* a = Agent({0, 0, 0});
  NavMeshAgent* b = Agent({2, 0, 0});
  ASSERT_TRUE(a->SetDestination({20, 0, 0}));
  ASSERT_TRUE(b->SetDestination({20, 0, 0}));
  Step(10);
  Destroy(a->gameObject());
  Step();
  EXPECT_EQ(nav().placedAgentCount(), 1);
  EXPECT_TRUE(RunUntilArrived(b, 10));
}

}  // namespace
}  // namespace fl::test
