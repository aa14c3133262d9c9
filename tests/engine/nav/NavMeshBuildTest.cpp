#include <gtest/gtest.h>

#include <cmath>

#include "NavFixture.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshGeometry.h"

namespace fl::test {
namespace {

// Normals of every triangle (numeric cross of b - a and c - a, normalised).
std::vector<Vector3> Normals(const NavMeshGeometry& g) {
  std::vector<Vector3> out;
  const auto& v = g.vertices();
  const auto& ix = g.indices();
  for (size_t i = 0; i < ix.size(); i += 3) {
    auto at = [&](int k) { return Vector3(v[k * 3], v[k * 3 + 1], v[k * 3 + 2]); };
    Vector3 a = at(ix[i]), b = at(ix[i + 1]), c = at(ix[i + 2]);
    out.push_back(Vector3::Cross(b - a, c - a).normalized());
  }
  return out;
}

int CountFacing(const std::vector<Vector3>& normals, Vector3 dir) {
  int n = 0;
  for (Vector3 v : normals) n += Vector3::Dot(v, dir) > 0.99f ? 1 : 0;
  return n;
}

float PathLength(Vector3 from, const std::vector<Vector3>& corners) {
  float d = 0;
  Vector3 p = from;
  for (Vector3 c : corners) {
    d += Vector3::Distance(p, c);
    p = c;
  }
  return d;
}

TEST(NavMeshGeometryTest, BoxFacesPointOutwardEvenWhenMirrored) {
  const Matrix4x4 transforms[] = {
      Matrix4x4::identity(),
      Matrix4x4::TRS({3, 1, -2}, Quaternion::Euler(0, 30, 0), {2, 1, 3}),
      Matrix4x4::TRS({0, 0, 0}, Quaternion::identity(), {-1, 1, 1}),  // mirrored
  };
  for (const Matrix4x4& m : transforms) {
    NavMeshGeometry g;
    g.AddBox(m, {0, 0, 0}, {2, 2, 2});
    ASSERT_EQ(g.triangleCount(), 12);
    const auto normals = Normals(g);
    EXPECT_EQ(CountFacing(normals, Vector3::up()), 2);
    EXPECT_EQ(CountFacing(normals, Vector3::down()), 2);
    // Every face points away from the box centre.
    const Vector3 centre = m.MultiplyPoint3x4({0, 0, 0});
    const auto& v = g.vertices();
    for (int t = 0; t < g.triangleCount(); ++t) {
      const int k = g.indices()[t * 3];
      const Vector3 onFace(v[k * 3], v[k * 3 + 1], v[k * 3 + 2]);
      EXPECT_GT(Vector3::Dot(normals[t], onFace - centre), 0.0f) << "triangle " << t;
    }
  }
}

TEST(NavMeshGeometryTest, MeshWithBadIndicesAddsNothing) {
  NavMeshGeometry g;
  const std::vector<Vector3> quad = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
  EXPECT_FALSE(g.AddMesh(Matrix4x4::identity(), quad, {0, 1, 4}));
  EXPECT_FALSE(g.AddMesh(Matrix4x4::identity(), quad, {0, 1, 2, 3}));
  EXPECT_FALSE(g.AddMesh(Matrix4x4::identity(), quad, {0, -1, 2}));
  EXPECT_TRUE(g.empty());
  EXPECT_TRUE(g.AddMesh(Matrix4x4::TRS({5, 0, 0}, Quaternion::identity(), Vector3::one()), quad, {0, 1, 2, 0, 2, 3}));
  EXPECT_EQ(g.triangleCount(), 2);
  EXPECT_EQ(g.boundsMin(), Vector3(5, 0, 0));
  EXPECT_EQ(g.boundsMax(), Vector3(6, 0, 1));
}

class NavMeshBuildTest : public NavFixture {};

TEST_F(NavMeshBuildTest, QueriesFailWithoutAMesh) {
  Vector3 out(7, 7, 7);
  std::vector<Vector3> corners{{1, 1, 1}};
  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::hasMesh());
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 10, out));
  EXPECT_EQ(out, Vector3(7, 7, 7));
  EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {5, 0, 5}, corners));
  EXPECT_TRUE(corners.empty());
  EXPECT_FALSE(NavMesh::Raycast({0, 0, 0}, {5, 0, 5}, hit));
  // Nothing to build from.
  Log::BeginCapture();
  EXPECT_FALSE(NavMesh::Build());
  Log::EndCapture();
  EXPECT_FALSE(NavMesh::hasMesh());
}

TEST_F(NavMeshBuildTest, SamplePositionSnapsToTheWalkableGround) {
  Ground();
  Wall({10, 1.5f, 10}, {4, 3, 4});
  ASSERT_TRUE(NavMesh::Build());
  struct Case {
    Vector3 point;
    float maxDistance;
    bool found;
    Vector3 expected;  // checked when found, to 0.05 m
  } cases[] = {
      {{0, 0, 0}, 1, true, {0, 0, 0}},
      {{5, 0.8f, -3}, 1, true, {5, 0, -3}},      // above the ground
      {{5, -0.4f, -3}, 1, true, {5, 0, -3}},     // slightly below the surface
      {{5, 3, -3}, 1, false, {}},                // too far above
      {{40, 0, 0}, 2, false, {}},                // off the ground
      {{30.5f, 0, 0}, 2, true, {29.1f, 0, 0}},  // past the edge: pulled in by the agent radius
      {{10, 0, 10}, 1, false, {}},               // inside the wall's footprint
      {{10, 0, 10}, 3.5f, true, {}},             // ... but the ground around it is near enough
  };
  for (const Case& c : cases) {
    Vector3 out;
    const bool found = NavMesh::SamplePosition(c.point, c.maxDistance, out);
    EXPECT_EQ(found, c.found) << "point " << c.point.x << "," << c.point.y << "," << c.point.z;
    if (!found) continue;
    EXPECT_LE(Vector3::Distance(out, c.point), c.maxDistance);
    if (c.expected != Vector3()) {
      EXPECT_LT(Vector3::Distance(out, c.expected), 0.05f) << out.x << "," << out.z;
    }
  }
}

TEST_F(NavMeshBuildTest, WhatBlocksAndWhatIsClimbed) {
  // A box across the middle of the ground; a path from z = -10 to z = +10.
  struct Case {
    const char* name;
    float height;
    bool walkable;
    bool boxFirst;     // created before the ground
    bool crossesOver;  // the path goes straight over it
  } cases[] = {
      {"tall wall", 3.0f, false, false, false},
      {"low blocking curb", 0.3f, false, false, false},
      {"low blocking curb made before the ground", 0.3f, false, true, false},
      {"tall wall made before the ground", 3.0f, false, true, false},
      {"walkable step below the climb height", 0.3f, true, false, true},
      {"walkable block above the climb height", 1.0f, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    NavMeshSource* box = nullptr;
    if (c.boxFirst) box = Wall({0, c.height / 2, 0}, {20, c.height, 1});
    Ground();
    if (!c.boxFirst) box = Wall({0, c.height / 2, 0}, {20, c.height, 1});
    box->walkable = c.walkable;
    ASSERT_TRUE(NavMesh::Build());
    std::vector<Vector3> corners;
    const Vector3 from(0, 0, -10), to(0, 0, 10);
    ASSERT_TRUE(NavMesh::CalculatePath(from, to, corners));
    ASSERT_GE(corners.size(), 2u);
    EXPECT_LT(Vector3::Distance(corners.back(), to), 0.1f);
    const float length = PathLength(from, corners);
    if (c.crossesOver)
      EXPECT_LT(length, 20.5f);
    else
      EXPECT_GT(length, 25.0f);  // around the 20 m wide box
  }
}

TEST_F(NavMeshBuildTest, MeshSourceWindingDecidesWhatFacesUp) {
  struct Case {
    std::vector<int> indices;
    bool builds;
  } cases[] = {
      {{0, 1, 2, 0, 2, 3}, true},   // clockwise seen from above: ground
      {{0, 2, 1, 0, 3, 2}, false},  // facing down: nothing to stand on
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    auto* s = GameObject::Create("floor")->AddComponent<NavMeshSource>();
    s->transform()->SetPosition({100, 2, 0});
    s->shape = NavMeshSourceShape::Mesh;
    s->vertices = {{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}};
    s->indices = c.indices;
    Log::BeginCapture();
    EXPECT_EQ(NavMesh::Build(), c.builds);
    Log::EndCapture();
    Vector3 out;
    EXPECT_EQ(NavMesh::SamplePosition({100, 2, 0}, 0.5f, out), c.builds);
    if (c.builds) {
      EXPECT_NEAR(out.y, 2.0f, 0.05f);
    }
  }
}

TEST_F(NavMeshBuildTest, MalformedMeshSourceIsSkippedWithAWarning) {
  Ground();
  auto* bad = GameObject::Create("bad")->AddComponent<NavMeshSource>();
  bad->shape = NavMeshSourceShape::Mesh;
  bad->walkable = false;
  bad->vertices = {{0, 0, 0}};
  bad->indices = {0, 1, 2};
  Log::BeginCapture();
  EXPECT_TRUE(NavMesh::Build());
  EXPECT_TRUE(Log::CapturedContains("bad"));
  Log::EndCapture();
}

TEST_F(NavMeshBuildTest, OnlyActiveEnabledSourcesCount) {
  Ground();
  NavMeshSource* disabled = Wall({0, 1.5f, 0}, {20, 3, 1});
  NavMeshSource* inactive = Wall({0, 1.5f, 5}, {20, 3, 1});
  NavMeshSource* live = Wall({0, 1.5f, -5}, {20, 3, 1});
  disabled->SetEnabled(false);
  inactive->gameObject()->SetActive(false);
  ASSERT_TRUE(NavMesh::Build());
  std::vector<Vector3> corners;
  const float straight = 6.0f;
  // Across the disabled and the inactive wall: straight.
  ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -2}, {0, 0, 8}, corners));
  EXPECT_LT(PathLength({0, 0, -2}, corners), 10.0f + 0.1f);
  // Across the live one: around it.
  ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -2}, {0, 0, -2 - straight}, corners));
  EXPECT_GT(PathLength({0, 0, -2}, corners), 20.0f);
  Destroy(live->gameObject());
  Step();
  ASSERT_TRUE(NavMesh::Build());
  ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -2}, {0, 0, -2 - straight}, corners));
  EXPECT_LT(PathLength({0, 0, -2}, corners), straight + 0.1f);
}

TEST_F(NavMeshBuildTest, ExtraGeometryAndOverriddenAgentRadius) {
  struct Case {
    float agentRadius;
    float edge;  // x of the walkable edge of a ground whose border is at x = 30
  } cases[] = {{0.5f, 29.1f}, {2.0f, 27.6f}};
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    NavMeshBuildSettings s;
    s.agentRadius = c.agentRadius;
    NavMesh::SetSettings(s);
    NavMeshGeometry extra;
    extra.AddBox({0, -0.5f, 0}, {60, 1, 60});
    ASSERT_TRUE(NavMesh::Build(extra));
    Vector3 out;
    ASSERT_TRUE(NavMesh::SamplePosition({31, 0, 0}, 5, out));
    EXPECT_NEAR(out.x, c.edge, 0.35f) << "radius " << c.agentRadius;
  }
}

TEST_F(NavMeshBuildTest, ClearDropsTheMesh) {
  Ground();
  ASSERT_TRUE(NavMesh::Build());
  Vector3 out;
  ASSERT_TRUE(NavMesh::SamplePosition({0, 0, 0}, 1, out));
  NavMesh::Clear();
  EXPECT_FALSE(NavMesh::hasMesh());
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 1, out));
  ASSERT_TRUE(NavMesh::Build());
  EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, 1, out));
}

TEST_F(NavMeshBuildTest, RaycastStopsAtWalls) {
  Ground();
  Wall({0, 1.5f, 0}, {20, 3, 1});
  ASSERT_TRUE(NavMesh::Build());
  NavMeshHit hit;
  ASSERT_TRUE(NavMesh::Raycast({0, 0, -10}, {0, 0, 10}, hit));
  EXPECT_TRUE(hit.hit);
  // The wall face is at z = -0.5, the walkable edge an agent radius before it.
  EXPECT_NEAR(hit.position.z, -1.0f, 0.35f);
  EXPECT_NEAR(hit.distance, 9.0f, 0.35f);
  EXPECT_LT(hit.normal.z, -0.9f);
  EXPECT_FALSE(NavMesh::Raycast({15, 0, -10}, {15, 0, 10}, hit));
  EXPECT_FALSE(hit.hit);
  EXPECT_EQ(hit.position, Vector3(15, 0, 10));
}

// The game's level: a 500 x 100 row of tiles with low borders and a low wall
// between tiles, each with a gate.
TEST_F(NavMeshBuildTest, ALongRowOfTilesBuildsEndToEnd) {
  Ground(100, 500, {0, 0, 250});
  Wall({-50, 0.15f, 250}, {1, 0.3f, 500});
  Wall({50, 0.15f, 250}, {1, 0.3f, 500});
  Wall({0, 0.15f, 0}, {100, 0.3f, 1});
  Wall({0, 0.15f, 500}, {100, 0.3f, 1});
  for (int i = 1; i < 5; ++i) {
    Wall({-27.5f, 0.15f, 100.0f * i}, {45, 0.3f, 1});
    Wall({27.5f, 0.15f, 100.0f * i}, {45, 0.3f, 1});
  }
  ASSERT_TRUE(NavMesh::Build());
  // 0.3 m cells, 48 per tile: 14.4 m tiles over 101 x 501 m; the eighth column
  // holds only the outer border, so it has no walkable layer.
  EXPECT_EQ(nav().tileCount(), 7 * 35);
  Vector3 out;
  for (Vector3 p : {Vector3(0, 0, 2), Vector3(-48, 0, 250), Vector3(48, 0, 498), Vector3(0, 0, 498)}) {
    EXPECT_TRUE(NavMesh::SamplePosition(p, 0.5f, out)) << p.x << "," << p.z;
    EXPECT_NEAR(out.y, 0.0f, 0.06f);
  }
  std::vector<Vector3> corners;
  ASSERT_TRUE(NavMesh::CalculatePath({-40, 0, 5}, {40, 0, 495}, corners));
  EXPECT_LT(Vector3::Distance(corners.back(), {40, 0, 495}), 0.1f);
  // Through every gate: each crossing of a tile wall is within the 10 m gap.
  for (size_t i = 1; i < corners.size(); ++i) {
    for (int w = 1; w < 5; ++w) {
      const float z = 100.0f * w;
      const Vector3 a = corners[i - 1], b = corners[i];
      if ((a.z - z) * (b.z - z) >= 0) continue;
      const float x = a.x + (b.x - a.x) * (z - a.z) / (b.z - a.z);
      EXPECT_LT(std::fabs(x), 5.0f) << "crosses the wall at z=" << z << " x=" << x;
    }
  }
}

}  // namespace
}  // namespace fl::test
