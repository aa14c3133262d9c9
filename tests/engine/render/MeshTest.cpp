// Procedural meshes and merging: geometry that is well formed, faces outward and
// sits where it should.
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFactory.h"

namespace fl::test {
namespace {

// One shape and what must hold for it. closed picks the facing test: solids are checked against
// their centre and leave faceDirection at its default, flat shapes are checked against
// faceDirection.
struct FactoryCase {
  const char* name;
  std::function<std::shared_ptr<Mesh>()> make;
  Vector3 expectedSize;  // bounds size
  bool closed;           // a solid: every face points away from the centre
  Vector3 faceDirection;  // flat shapes: every face points this way
  bool flatShaded;        // each vertex belongs to one face, with its normal
};

class MeshFactoryTest : public ::testing::TestWithParam<FactoryCase> {};

TEST_P(MeshFactoryTest, WellFormedAndFacingOutward) {
  const FactoryCase& fc = GetParam();
  std::shared_ptr<Mesh> m = fc.make();
  std::string why;
  // Comes first and stops the test on failure, because the loop below uses the indices without
  // checking them.
  ASSERT_TRUE(m->Validate(&why)) << why;
  ASSERT_GT(m->triangleCount(), 0);
  ASSERT_EQ(m->normals.size(), m->positions.size());
  ASSERT_EQ(m->uvs.size(), m->positions.size());

  // Extents are half sizes, hence the doubling.
  const Vector3 size = m->bounds.extents * 2.0f;
  EXPECT_NEAR(size.x, fc.expectedSize.x, 1e-4f);
  EXPECT_NEAR(size.y, fc.expectedSize.y, 1e-4f);
  EXPECT_NEAR(size.z, fc.expectedSize.z, 1e-4f);

  const Vector3 centre = m->bounds.center;
  for (int t = 0; t < m->triangleCount(); ++t) {
    const uint32_t ia = m->indices[t * 3], ib = m->indices[t * 3 + 1], ic = m->indices[t * 3 + 2];
    const Vector3 a = m->positions[ia], b = m->positions[ib], c = m->positions[ic];
    // Its length is twice the triangle's area, so a value near zero means a collapsed triangle,
    // which has no direction to normalize.
    const Vector3 cross = Vector3::Cross(b - a, c - a);
    ASSERT_GT(cross.magnitude(), 1e-7f) << "degenerate triangle " << t;
    const Vector3 faceNormal = cross.normalized();
    for (uint32_t i : {ia, ib, ic}) {
      EXPECT_NEAR(m->normals[i].magnitude(), 1.0f, 1e-4f);
      // Winding and normals agree: clockwise from the front.
      if (fc.flatShaded) {
        EXPECT_GT(Vector3::Dot(m->normals[i], faceNormal), 0.999f) << "triangle " << t;
      } else {
        EXPECT_GT(Vector3::Dot(m->normals[i], faceNormal), 0.5f) << "triangle " << t;
      }
    }
    // The direction from the bounds centre to the middle of a face works as an outward test
    // because these solids bulge around that centre.
    const Vector3 mid = (a + b + c) / 3.0f;
    if (fc.closed) {
      EXPECT_GT(Vector3::Dot(faceNormal, mid - centre), 0.0f) << "triangle " << t << " faces inward";
    } else {
      EXPECT_GT(Vector3::Dot(faceNormal, fc.faceDirection), 0.999f) << "triangle " << t;
    }
  }
}

// Sphere and capsule have 10 segments, one corner every 36 degrees. Corners fall on the x axis but
// not on z, where the nearest is at 72 degrees: sin 72 = 0.9510565 of the full width. The other
// round shapes have segment counts divisible by four and reach full width both ways.
INSTANTIATE_TEST_SUITE_P(
    AllShapes, MeshFactoryTest,
    ::testing::Values(
        FactoryCase{"Box", [] { return MeshFactory::Box({2, 1, 3}); }, {2, 1, 3}, true, {}, true},
        FactoryCase{"Cylinder", [] { return MeshFactory::Cylinder(0.5f, 2.0f, 12); }, {1, 2, 1}, true, {}, true},
        FactoryCase{"Cone", [] { return MeshFactory::Cone(1.0f, 2.0f, 8); }, {2, 2, 2}, true, {}, true},
        FactoryCase{"Sphere", [] { return MeshFactory::Sphere(0.5f, 10, 6); }, {1, 1, 2 * 0.5f * 0.9510565f}, true, {},
                    true},
        FactoryCase{"Capsule", [] { return MeshFactory::Capsule(0.3f, 1.8f, 10, 3); },
                    {0.6f, 1.8f, 0.6f * 0.9510565f}, true, {}, true},
        FactoryCase{"Plane", [] { return MeshFactory::Plane(10, 6, 5, 3); }, {10, 0, 6}, false, {0, 1, 0}, false},
        FactoryCase{"Disc", [] { return MeshFactory::Disc(0.5f, 24); }, {1, 0, 1}, false,
                    {0, 1, 0}, true},
        FactoryCase{"Ring", [] { return MeshFactory::Ring(0.4f, 0.5f, 32); }, {1, 0, 1}, false, {0, 1, 0}, true},
        FactoryCase{"FlagCloth", [] { return MeshFactory::FlagCloth(1.5f, 1.0f, 8, 4); }, {1.5f, 1.0f, 0}, false,
                    {0, 0, -1}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Cells share their corners: 4 x 2 cells need 5 x 3 = 15 vertices, where separate cells would need
// 32.
TEST(MeshFactory, PlaneIsAGridOfSharedVertices) {
  auto m = MeshFactory::Plane(4, 2, 4, 2);
  EXPECT_EQ(m->vertexCount(), 5 * 3);
  EXPECT_EQ(m->triangleCount(), 4 * 2 * 2);
}

TEST(MeshFactory, SwayedClothMovesAwayFromThePoleOnly) {
  auto rest = MeshFactory::FlagCloth(1.5f, 1.0f, 6, 3);
  Mesh cloth = *rest;
  const uint32_t before = cloth.version;
  // The cloth is a copy of rest with matching vertices, and the result is measured against rest.
  // The last argument bounds the swing: no vertex may leave the plane by more than 0.2.
  MeshFactory::SwayCloth(cloth, *rest, 0.37f, 0.2f);
  EXPECT_GT(cloth.version, before);
  float maxZ = 0;
  for (size_t i = 0; i < rest->positions.size(); ++i) {
    const Vector3 r = rest->positions[i], p = cloth.positions[i];
    EXPECT_FLOAT_EQ(p.x, r.x);
    EXPECT_FLOAT_EQ(p.y, r.y);
    // An exact comparison: the pole edge is the column at x = 0.
    if (r.x == 0) {
      EXPECT_FLOAT_EQ(p.z, 0.0f) << "the pole edge stays put";
    }
    EXPECT_LE(std::fabs(p.z), 0.2f + 1e-5f);
    maxZ = std::max(maxZ, std::fabs(p.z));
  }
  // Without a lower bound, a cloth that never moved would pass the checks above.
  EXPECT_GT(maxZ, 0.05f);
  // Another moment, another shape.
  Mesh later = *rest;
  MeshFactory::SwayCloth(later, *rest, 0.9f, 0.2f);
  bool differs = false;
  for (size_t i = 0; i < later.positions.size(); ++i) differs |= later.positions[i] != cloth.positions[i];
  EXPECT_TRUE(differs);
}

TEST(Mesh, ValidateNamesWhatIsWrong) {
  Mesh m("Broken");
  m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  m.indices = {0, 1, 2};
  // Normals, colours and uvs are empty here and still valid; an optional array is wrong only when
  // filled to another length than the positions.
  EXPECT_TRUE(m.Validate());
  struct Case {
    // Also the text that the error message has to contain.
    const char* what;
    std::function<void(Mesh&)> breakIt;
  };
  const Case cases[] = {
      {"out of range", [](Mesh& x) { x.indices[2] = 3; }},
      {"multiple of 3", [](Mesh& x) { x.indices.push_back(0); }},
      {"normals", [](Mesh& x) { x.normals = {{0, 0, -1}}; }},
      {"colors", [](Mesh& x) { x.colors = {Color::red(), Color::red()}; }},
      {"uvs", [](Mesh& x) { x.uvs.resize(4); }},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so just one thing is wrong at a time and the message can be tied
    // to it.
    Mesh copy = m;
    c.breakIt(copy);
    std::string why;
    EXPECT_FALSE(copy.Validate(&why)) << c.what;
    EXPECT_NE(why.find(c.what), std::string::npos) << why;
    EXPECT_NE(why.find("Broken"), std::string::npos) << why;
  }
}

TEST(Mesh, RecalculateNormalsFollowsTheWinding) {
  Mesh m;
  // Clockwise seen from -z: faces the viewer at -z.
  m.positions = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  m.indices = {0, 1, 2};
  // Worked out: (0, 1, 0) x (1, 0, 0) = (0, 0, -1). The opposite index order would give +z.
  m.RecalculateNormals();
  for (const Vector3& n : m.normals) EXPECT_EQ(n, Vector3(0, 0, -1));
}

TEST(Mesh, BoundsTransformedByRotationAndScale) {
  BoundingBox b{{1, 0, 0}, {1, 2, 3}};
  // 90 degrees about y swaps x and z; scale 2 doubles; moved by (10, 0, 0).
  Matrix4x4 m;
  // The first index is the column: m[3] holds the translation. The x axis maps to (0, 0, -2) and
  // the z axis to (2, 0, 0).
  m.m[0][0] = 0, m.m[0][2] = -2;
  m.m[1][1] = 2;
  m.m[2][0] = 2, m.m[2][2] = 0;
  m.m[3][0] = 10;
  // The centre (1, 0, 0) goes to (10, 0, -2). Extents take absolute values, so the -2 still gives
  // a positive size: x = 2 * 3, y = 2 * 2, z = 2 * 1.
  const BoundingBox w = b.Transformed(m);
  EXPECT_EQ(w.center, Vector3(10, 0, -2));
  EXPECT_EQ(w.extents, Vector3(6, 4, 2));
}

TEST(MeshBuilder, SoldierFromPartsKeepsEveryVertexAndColour) {
  auto body = MeshFactory::Capsule(0.3f, 1.1f);
  auto head = MeshFactory::Sphere(0.22f);
  auto helmet = MeshFactory::Sphere(0.25f, 10, 4);
  auto rifle = MeshFactory::Box({0.08f, 0.08f, 0.7f});
  const Color uniform = Color::Hex(0xFFFFFF), skin = Color::Hex(0xF2C9A0), steel = Color::Hex(0x55606A);
  // Parts are appended in the order they are added, which the colour checks below rely on: the
  // body's vertices start at 0, the head's right after them, and the rifle's come last.
  MeshBuilder b;
  b.Add(*body, {0, 0.55f, 0}, Quaternion::identity(), Vector3::one(), uniform)
      .Add(*head, {0, 1.35f, 0}, Quaternion::identity(), Vector3::one(), skin)
      .Add(*helmet, {0, 1.45f, 0}, Quaternion::identity(), {1, 0.5f, 1}, steel)
      .Add(*rifle, {0.3f, 0.9f, 0.2f}, Quaternion::identity(), Vector3::one(), steel);
  auto soldier = b.Build("Soldier");
  const int expected = body->vertexCount() + head->vertexCount() + helmet->vertexCount() + rifle->vertexCount();
  EXPECT_EQ(soldier->vertexCount(), expected);
  EXPECT_EQ(soldier->triangleCount(),
            body->triangleCount() + head->triangleCount() + helmet->triangleCount() + rifle->triangleCount());
  ASSERT_EQ(soldier->colors.size(), static_cast<size_t>(expected));
  EXPECT_EQ(soldier->colors.front(), uniform);
  EXPECT_EQ(soldier->colors[body->vertexCount()], skin);
  EXPECT_EQ(soldier->colors.back(), steel);
  EXPECT_TRUE(soldier->Validate());
  // Feet on the ground, helmet top at about 1.8.
  EXPECT_NEAR(soldier->bounds.min().y, 0.0f, 1e-4f);
  // The helmet is squashed to half its height, so its top is 1.45 + 0.25 * 0.5 = 1.575, just above
  // the head at 1.35 + 0.22 = 1.57. The body's lower end is 0.55 - 1.1 / 2 = 0.
  EXPECT_NEAR(soldier->bounds.max().y, 1.575f, 0.01f);
  // Build leaves the parts in the builder; Clear is what empties it.
  EXPECT_EQ(b.partCount(), 4);
}

TEST(MeshBuilder, PlacesPartsAndTurnsTheirNormals) {
  auto box = MeshFactory::Box();
  MeshBuilder b;
  // Scale acts first, then rotation, then the offset. Scaling after the turn would leave the box
  // long along x instead.
  b.Add(*box, {5, 0, 0}, Quaternion::AngleAxis(90, Vector3::up()), {2, 1, 1});
  auto m = b.Build("Moved");
  EXPECT_EQ(m->bounds.center, Vector3(5, 0, 0));
  // Scaled along its own x, then turned a quarter about y: long along z.
  EXPECT_NEAR(m->bounds.extents.x, 0.5f, 1e-5f);
  EXPECT_NEAR(m->bounds.extents.z, 1.0f, 1e-5f);
  for (int t = 0; t < m->triangleCount(); ++t) {
    const Vector3 a = m->positions[m->indices[t * 3]], bb = m->positions[m->indices[t * 3 + 1]],
                  c = m->positions[m->indices[t * 3 + 2]];
    // The face direction from the winding is held against the stored normal and against the
    // outward direction, so indices and normals cannot be wrong together.
    const Vector3 n = Vector3::Cross(bb - a, c - a).normalized();
    EXPECT_GT(Vector3::Dot(n, m->normals[m->indices[t * 3]]), 0.999f);
    EXPECT_GT(Vector3::Dot(n, (a + bb + c) / 3.0f - m->bounds.center), 0.0f);
  }
}

TEST(MeshBuilder, MirroredPartStillFacesOutward) {
  auto cone = MeshFactory::Cone();
  MeshBuilder b;
  // A negative scale on one axis reverses the winding of each triangle. The builder has to swap
  // the index order back, or the faces would point inward.
  b.Add(*cone, Vector3::zero(), Quaternion::identity(), {-1, 1, 1});
  auto m = b.Build("Mirrored");
  for (int t = 0; t < m->triangleCount(); ++t) {
    const Vector3 a = m->positions[m->indices[t * 3]], bb = m->positions[m->indices[t * 3 + 1]],
                  c = m->positions[m->indices[t * 3 + 2]];
    const Vector3 n = Vector3::Cross(bb - a, c - a).normalized();
    EXPECT_GT(Vector3::Dot(n, m->normals[m->indices[t * 3]]), 0.999f) << t;
    EXPECT_GT(Vector3::Dot(n, (a + bb + c) / 3.0f - m->bounds.center), 0.0f) << t;
  }
}

TEST(MeshBuilder, PartsWithoutUvsOrNormalsMergeWithOnesThatHaveThem) {
  Mesh bare("Bare");
  bare.positions = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  bare.indices = {0, 1, 2};
  MeshBuilder b;
  // The merged mesh has one uv and one normal per vertex, so entries must be supplied for the bare
  // triangles on both sides of the box, or later parts would read their neighbours' values.
  b.Add(bare).Add(*MeshFactory::Box()).Add(bare, {0, 0, 3});
  auto m = b.Build("Mixed");
  EXPECT_TRUE(m->Validate());
  EXPECT_EQ(m->uvs.size(), m->positions.size());
  // Filled in from the winding, as the bare part has no normals of its own.
  EXPECT_EQ(m->normals[0], Vector3(0, 0, -1));
  b.Clear();
  EXPECT_EQ(b.vertexCount(), 0);
  EXPECT_EQ(b.partCount(), 0);
}

}  // namespace
}  // namespace fl::test
