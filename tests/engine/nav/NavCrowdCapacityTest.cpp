// The crowd starts with a few slots and doubles when full. Growing must not
// disturb anyone: agents walking through a growth move exactly as they would
// have in a crowd that was large enough from the start.
#include <gtest/gtest.h>

#include <vector>

#include "NavFixture.h"

namespace fl::test {
namespace {

class NavCrowdCapacityTest : public NavFixture {
 protected:
  void SetUp() override {
    NavFixture::SetUp();
    Ground();
  }

  // Two groups cross each other (so neighbours and avoidance matter); one agent
  // of the first group leaves, then a second wave joins, which makes a crowd of
  // the first capacity grow. Returns every remaining agent's position and
  // velocity, and destroys the agents again.
  struct Outcome {
    std::vector<Vector3> positions;
    std::vector<Vector3> velocities;
    int capacityBeforeWave = 0;
    int capacityAfterWave = 0;
  };
  Outcome CrossingWithLateWave(int firstWave, int secondWave) {
    EXPECT_TRUE(NavMesh::Build());
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < firstWave; ++i) {
      const float side = i % 2 ? 1.0f : -1.0f;
      agents.push_back(Agent({side * 12.0f, 0, -10.0f + 1.5f * static_cast<float>(i / 2)}));
      EXPECT_TRUE(agents.back()->SetDestination({-side * 12.0f, 0, 10.0f - 1.5f * static_cast<float>(i / 2)}));
    }
    Step(40);
    Destroy(agents[3]->gameObject());
    agents.erase(agents.begin() + 3);
    Step();
    Outcome out;
    out.capacityBeforeWave = nav().crowdCapacity();
    for (int i = 0; i < secondWave; ++i) {
      agents.push_back(
          Agent({-20.0f + 1.5f * static_cast<float>(i % 20), 0, 20.0f + 1.5f * static_cast<float>(i / 20)}));
      EXPECT_TRUE(agents.back()->SetDestination({0, 0, -20.0f}));
    }
    Step(90);
    out.capacityAfterWave = nav().crowdCapacity();
    for (NavMeshAgent* a : agents) {
      out.positions.push_back(a->transform()->position());
      out.velocities.push_back(a->velocity());
      Destroy(a->gameObject());
    }
    Step();
    EXPECT_EQ(nav().placedAgentCount(), 0);
    return out;
  }
};

TEST_F(NavCrowdCapacityTest, AgentsMoveTheSameWhetherTheCrowdGrewOrWasReserved) {
  const int firstWave = nav().crowdCapacity() - 2;  // a free slot left by the leaver, then full
  const int secondWave = nav().crowdCapacity() + 10;
  const Outcome grown = CrossingWithLateWave(firstWave, secondWave);
  EXPECT_LT(grown.capacityBeforeWave, firstWave + secondWave);
  EXPECT_GE(grown.capacityAfterWave, firstWave - 1 + secondWave);

  nav().ReserveCrowd(4 * (firstWave + secondWave));
  const Outcome reserved = CrossingWithLateWave(firstWave, secondWave);
  EXPECT_GE(reserved.capacityBeforeWave, firstWave + secondWave);

  ASSERT_EQ(grown.positions.size(), reserved.positions.size());
  int moving = 0;
  for (size_t i = 0; i < grown.positions.size(); ++i) {
    // Bit for bit: the growth carried every slot, path and motion over.
    EXPECT_EQ(grown.positions[i].x, reserved.positions[i].x) << "agent " << i;
    EXPECT_EQ(grown.positions[i].z, reserved.positions[i].z) << "agent " << i;
    EXPECT_EQ(grown.velocities[i].x, reserved.velocities[i].x) << "agent " << i;
    EXPECT_EQ(grown.velocities[i].z, reserved.velocities[i].z) << "agent " << i;
    moving += grown.velocities[i].magnitude() > 0.5f ? 1 : 0;
  }
  EXPECT_GT(moving, secondWave / 2);  // the comparison is of a crowd in motion
}

TEST_F(NavCrowdCapacityTest, ANewMeshStartsWithASmallCrowdAgain) {
  ASSERT_TRUE(NavMesh::Build());
  const int first = nav().crowdCapacity();
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 3 * first; ++i) agents.push_back(Agent({-25.0f + (i % 20) * 2.5f, 0, -25.0f + (i / 20) * 2.5f}));
  EXPECT_GE(nav().crowdCapacity(), 3 * first);
  for (size_t i = 4; i < agents.size(); ++i) Destroy(agents[i]->gameObject());
  Step();
  ASSERT_TRUE(NavMesh::Build());
  EXPECT_EQ(nav().crowdCapacity(), first);
  EXPECT_EQ(nav().placedAgentCount(), 4);
  ASSERT_TRUE(agents[0]->SetDestination({20, 0, 20}));
  EXPECT_TRUE(RunUntilArrived(agents[0], 30));
}

}  // namespace
}  // namespace fl::test
