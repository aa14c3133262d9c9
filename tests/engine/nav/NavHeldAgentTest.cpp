// Agents held still on a path (stopped, or arrived within their stopping
// distance) skip the crowd's velocity sampling while they stand. They must still
// be pushed aside like any body, walk on normally once released, and leave the
// crowd cleanly when removed while held.
#include <gtest/gtest.h>

#include <vector>

#include "NavFixture.h"

namespace fl::test {
namespace {

class NavHeldAgentTest : public NavFixture {
 protected:
  void SetUp() override {
    NavFixture::SetUp();
    Ground();
    ASSERT_TRUE(NavMesh::Build());
  }
  // Walkers that pass right over the point (0, 0, 0) from the west.
  std::vector<NavMeshAgent*> Walkers(int count) {
    std::vector<NavMeshAgent*> out;
    for (int i = 0; i < count; ++i) {
      out.push_back(Agent({-15.0f - 1.5f * static_cast<float>(i), 0, 0.3f * static_cast<float>(i % 3 - 1)}));
      EXPECT_TRUE(out.back()->SetDestination({15, 0, 0}));
    }
    return out;
  }
};

enum class Hold { Stopped, Arrived };

class NavHeldAgentHoldTest : public NavHeldAgentTest, public ::testing::WithParamInterface<Hold> {};

TEST_P(NavHeldAgentHoldTest, AHeldAgentIsPushedAsideThenWalksOnWhenReleased) {
  NavMeshAgent* held = Agent({0, 0, 0}, "held");
  if (GetParam() == Hold::Stopped) {
    ASSERT_TRUE(held->SetDestination({0, 0, 20}));
    held->isStopped = true;
  } else {
    held->stoppingDistance = 1.0f;
    ASSERT_TRUE(held->SetDestination({0.5f, 0, 0}));
  }
  std::vector<NavMeshAgent*> walkers = Walkers(6);
  float closest = INFINITY;
  for (int frame = 0; frame < 60 * 14; ++frame) {
    Step();
    // (An arrival is seen after the first step.)
    if (frame > 0) EXPECT_LT(held->velocity().magnitude(), 1e-4f) << "frame " << frame;
    for (NavMeshAgent* w : walkers)
      closest = std::min(closest, Flat(w->transform()->position(), held->transform()->position()));
  }
  // The walkers went past, never through it, and all got there.
  EXPECT_GE(closest, 0.8f);
  for (NavMeshAgent* w : walkers) EXPECT_LT(Flat(w->transform()->position(), {15, 0, 0}), 3.0f);

  if (GetParam() == Hold::Stopped)
    held->isStopped = false;
  else
    ASSERT_TRUE(held->SetDestination({0, 0, 20}));
  EXPECT_TRUE(RunUntilArrived(held, 15));
  EXPECT_LT(Flat(held->transform()->position(), {0, 0, 20}), held->stoppingDistance + 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Holds, NavHeldAgentHoldTest, ::testing::Values(Hold::Stopped, Hold::Arrived),
                         [](const ::testing::TestParamInfo<Hold>& info) {
                           return info.param == Hold::Stopped ? std::string("Stopped") : std::string("Arrived");
                         });

TEST_F(NavHeldAgentTest, AnAgentRemovedWhileHeldLeavesTheOthersWalking) {
  NavMeshAgent* held = Agent({0, 0, 0}, "held");
  ASSERT_TRUE(held->SetDestination({0, 0, 20}));
  held->isStopped = true;
  std::vector<NavMeshAgent*> walkers = Walkers(4);
  Step(60 * 3);  // the first walkers are near the held agent
  Destroy(held->gameObject());
  Step();
  EXPECT_EQ(nav().placedAgentCount(), 4);
  // A newcomer takes the freed slot and walks like anyone else.
  NavMeshAgent* late = Agent({0, 0, -10}, "late");
  ASSERT_TRUE(late->SetDestination({0, 0, 10}));
  EXPECT_TRUE(RunUntilArrived(late, 15));
  StepSeconds(8.0f);
  for (NavMeshAgent* w : walkers) EXPECT_LT(Flat(w->transform()->position(), {15, 0, 0}), 3.0f);
}

}  // namespace
}  // namespace fl::test
