// Spline paths: parameter range, exact nodes, arc length, orientation, world space.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "engine/core/Transform.h"
#include "engine/spline/SplinePath.h"
#include "support/EngineFixture.h"

namespace fl {
namespace {

// The tests build paths from short node lists and sample them by parameter, by distance and in
// world space. Node i sits at parameter i, so an open path ends at its last index, while a loop
// has one more segment back to the start. Simple shapes are used, such as straight lines and a
// square, because their lengths and directions can be worked out by hand. Lengths and distances
// are compared with a tolerance, but points at the nodes must match exactly.
class SplinePathTest : public test::EngineFixture {
 protected:
  SplinePath* MakePath(std::initializer_list<Vector3> nodes, bool loop = false) {
    auto* path = GameObject::Create("Path")->AddComponent<SplinePath>();
    for (const Vector3& n : nodes) path->AddNode(n);
    path->SetLoop(loop);
    return path;
  }
};

TEST_F(SplinePathTest, IntegerParametersGiveTheNodesExactly) {
  for (bool loop : {false, true}) {
    SplinePath* p = MakePath({{0, 0, 0}, {3, 1, 0.5f}, {3.2f, 0, 9}, {-4, 2, 11}}, loop);
    for (int i = 0; i < p->nodeCount(); ++i) {
      const Vector3 s = p->GetLocalPoint(static_cast<float>(i));
      const Vector3 n = p->GetNode(i);
      // The components are compared for bitwise-equal values, without a tolerance, so the
      // interpolation may not leave rounding errors at a node, the last one included.
      EXPECT_EQ(s.x, n.x) << "node " << i << " loop " << loop;
      EXPECT_EQ(s.y, n.y) << "node " << i << " loop " << loop;
      EXPECT_EQ(s.z, n.z) << "node " << i << " loop " << loop;
    }
  }
}

TEST_F(SplinePathTest, FourNodesGiveTheRangeZeroToThreeClampedBeyond) {
  SplinePath* p = MakePath({{0, 0, 0}, {2, 0, 2}, {4, 0, 0}, {6, 0, 2}});
  EXPECT_EQ(p->maxT(), 3.0f);
  EXPECT_EQ(p->GetLocalPoint(3.0f), Vector3(6, 0, 2));
  // Beyond either end an open path holds its end node; it neither extrapolates nor wraps.
  EXPECT_EQ(p->GetLocalPoint(7.5f), Vector3(6, 0, 2));
  EXPECT_EQ(p->GetLocalPoint(-2.0f), Vector3(0, 0, 0));
  // The fraction moves along the segment the integer part picks.
  const Vector3 mid = p->GetLocalPoint(1.5f);
  // Parameter 1.5 lies between node 1 at x = 2 and node 2 at x = 4.
  EXPECT_GT(mid.x, 2.0f);
  EXPECT_LT(mid.x, 4.0f);
}

TEST_F(SplinePathTest, StraightLineLengthIsItsLengthEvenWithUnevenNodes) {
  struct Case {
    std::initializer_list<Vector3> nodes;
    float length;
  };
  // Uneven spacing is the hard case: next to segments of 1 and 9, tangents that ignore the spacing
  // can push the curve past a node and back, which would add length. One node or none must give
  // zero.
  const Case cases[] = {
      {{{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}, 10.0f},
      {{{0, 0, 0}, {1, 0, 0}, {10, 0, 0}}, 10.0f},
      {{{0, 0, 0}, {0, 0, 3}, {0, 0, 4}, {0, 0, 30}}, 30.0f},
      {{{1, 1, 1}}, 0.0f},
      {{}, 0.0f},
  };
  for (const Case& c : cases) {
    SplinePath* p = MakePath(c.nodes);
    EXPECT_NEAR(p->Length(), c.length, 1e-3f);
    // No overshoot: the curve runs one way along the line.
    float previous = -1;
    for (float t = 0; t <= p->maxT(); t += 0.05f) {
      const Vector3 q = p->GetLocalPoint(t);
      // The multi-node cases run along x or z alone, so the sum is the position on the line.
      const float along = q.x + q.z;
      EXPECT_GE(along, previous - 1e-5f) << "t " << t;
      previous = along;
    }
  }
}

TEST_F(SplinePathTest, DistanceAndParameterAreInverse) {
  SplinePath* p = MakePath({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
  EXPECT_EQ(p->TAtDistance(0), 0.0f);
  // The nodes are 10 apart, so distance 5 is the middle of the first segment and 15 the middle of
  // the second.
  EXPECT_NEAR(p->GetLocalPoint(p->TAtDistance(5)).x, 5.0f, 1e-3f);
  EXPECT_NEAR(p->GetLocalPoint(p->TAtDistance(15)).x, 15.0f, 1e-3f);
  EXPECT_EQ(p->TAtDistance(1000), 2.0f) << "clamped to the end";
  EXPECT_NEAR(p->DistanceAtT(p->TAtDistance(12.5f)), 12.5f, 1e-3f);

  // Distances have already been asked for, so lengths worked out for those calls must not be used
  // again. The new length is 10 + 30 = 40.
  p->SetNode(2, {40, 0, 0});  // the length table follows node edits
  EXPECT_NEAR(p->Length(), 40.0f, 1e-2f);
}

TEST_F(SplinePathTest, RotationFacesAlongThePathWithYUp) {
  SplinePath* p = MakePath({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}});
  // The samples include both ends, where a node has a neighbour on one side only and the direction
  // must still be defined.
  for (float t : {0.0f, 0.7f, 2.0f}) {
    const Quaternion r = p->GetLocalRotation(t);
    EXPECT_EQ(r * Vector3::forward(), Vector3(1, 0, 0)) << "t " << t;
    EXPECT_EQ(r * Vector3::up(), Vector3(0, 1, 0)) << "t " << t;
  }
  // A single node gives no direction to face, so the rotation falls back to identity, and the
  // point is that node whatever the parameter.
  SplinePath* single = MakePath({{1, 2, 3}});
  EXPECT_EQ(single->GetLocalRotation(0), Quaternion::identity());
  EXPECT_EQ(single->GetLocalPoint(0.5f), Vector3(1, 2, 3));
}

TEST_F(SplinePathTest, WorldSamplesFollowThePathObject) {
  SplinePath* p = MakePath({{0, 0, 0}, {0, 0, 1}, {0, 0, 2}});
  p->transform()->SetPosition({10, 0, 0});
  p->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  // A yaw of 90 degrees turns local +z into world +x, so node (0, 0, 1) becomes (1, 0, 0), and the
  // object's position adds 10.
  EXPECT_EQ(p->GetPoint(1), Vector3(11, 0, 0));
  EXPECT_EQ(p->GetRotation(1) * Vector3::forward(), Vector3(1, 0, 0));
}

TEST_F(SplinePathTest, LoopClosesSmoothlyBackToTheFirstNode) {
  SplinePath* p = MakePath({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, true);
  // Four nodes make four segments in a loop, the last one running from node 3 to node 0. Parameter
  // 5 therefore wraps to 1, the second node.
  EXPECT_EQ(p->maxT(), 4.0f);
  EXPECT_EQ(p->GetLocalPoint(4.0f), Vector3(0, 0, 0));
  EXPECT_EQ(p->GetLocalPoint(5.0f), Vector3(10, 0, 0)) << "wraps around";
  // Through the first node the path keeps turning instead of stopping on a corner.
  const Vector3 before = p->GetLocalTangent(3.98f);
  const Vector3 after = p->GetLocalTangent(0.02f);
  // The square arrives at this node along -z and leaves along +x, so a sharp corner would show an
  // angle near 90 degrees.
  EXPECT_LT(Vector3::Angle(before, after), 20.0f);
  // Through the corners the curve bows outwards: longer than the square, shorter
  // than the circle through the same corners.
  EXPECT_GT(p->Length(), 40.0f);
  // The corners lie 7.0711 from the centre, half of the square's diagonal, which gives a circle of
  // about 44.4.
  EXPECT_LT(p->Length(), 2.0f * Mathf::PI * 7.0711f);
}

TEST_F(SplinePathTest, RepeatedNodesStayFinite) {
  // The first segment has no length, so any division by the distance between nodes would give NaN
  // or infinity there.
  SplinePath* p = MakePath({{0, 0, 0}, {0, 0, 0}, {5, 0, 0}});
  for (float t = 0; t <= 2.0f; t += 0.1f) {
    const Vector3 q = p->GetLocalPoint(t);
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z)) << "t " << t;
  }
  EXPECT_NEAR(p->Length(), 5.0f, 1e-3f);
}

}  // namespace
}  // namespace fl
