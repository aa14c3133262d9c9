// The crowd step runs every frame for every unit: once agents are placed and
// walking, it must not touch the heap.
#include <gtest/gtest.h>

#include "support/AllocationCounter.h"
#include "NavFixture.h"

namespace fl::test {
namespace {

class NavAllocationTest : public NavFixture {};

TEST_F(NavAllocationTest, CrowdUpdateDoesNotAllocate) {
  // The counter sees allocations at all (the replacement is linked in).
  StartCountingAllocations();
  auto* probe = new std::vector<int>(64);
  static std::vector<int>* volatile sink;
  sink = probe;
  const long probeCount = StopCountingAllocations();
  delete sink;
  ASSERT_GE(probeCount, 2);

  Ground();
  ASSERT_TRUE(NavMesh::Build());
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 100; ++i) agents.push_back(Agent({-25.0f + (i % 10) * 5.0f, 0, -25.0f + (i / 10) * 5.0f}));
  Step(2);
  NavigationWorld& world = nav();
  long allocations = 0;
  for (int frame = 0; frame < 120; ++frame) {
    // Units re-issue their destinations, some new, from their own Update.
    for (size_t i = 0; i < agents.size(); ++i) {
      const float side = (frame / 40 + static_cast<int>(i)) % 2 ? 20.0f : -20.0f;
      StartCountingAllocations();
      agents[i]->SetDestination({side, 0, static_cast<float>(i % 10) * 4.0f - 20.0f});
      allocations += StopCountingAllocations();
    }
    StartCountingAllocations();
    world.OnUpdate(frameStep);
    allocations += StopCountingAllocations();
  }
  EXPECT_EQ(allocations, 0);
  // The agents did walk and re-plan meanwhile.
  int moving = 0;
  for (NavMeshAgent* a : agents) moving += a->velocity().magnitude() > 0.5f ? 1 : 0;
  EXPECT_GT(moving, 50);
}

}  // namespace
}  // namespace fl::test
