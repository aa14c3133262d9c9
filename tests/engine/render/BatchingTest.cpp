// What a frame costs in draw calls, and that drawing shared unit shapes and
// merged batches changes nothing that shows.
#include <functional>

#include "RenderFixture.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/SpriteRenderer.h"

namespace fl::test {
namespace {

const Color kBackground = Color::Hex(0x203040);

// Pixels of two frames that differ by more than `tolerance` in some channel.
int DifferentPixels(const Texture2D& a, const Texture2D& b, int tolerance = 2) {
  // Frames of different size cannot be compared pixel by pixel, so they give -1, which no real
  // count can be.
  if (a.width != b.width || a.height != b.height) return -1;
  int n = 0;
  // Pixels are four bytes each. Only the first three are compared, so alpha is ignored, and the
  // break counts a pixel once however many channels differ.
  for (size_t i = 0; i + 3 < a.pixels.size(); i += 4)
    for (size_t c = 0; c < 3; ++c)
      if (std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c])) > tolerance) {
        ++n;
        break;
      }
  return n;
}

const Texture2D& Checker() {
  // Static, because materials keep a plain pointer to the texture: it has to outlive the test that
  // sets it.
  static const Texture2D t = [] {
    Texture2D c;
    c.name = "Checker";
    c.width = c.height = 2;
    c.pixels = {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255};
    return c;
  }();
  return t;
}

// A copy of the mesh with its own arrays only: drawn from them, never as a shared shape.
std::shared_ptr<Mesh> Baked(const std::shared_ptr<Mesh>& m) { return std::make_shared<Mesh>(*m); }

// drawShape returns the mesh that is really drawn, so equal pointers mean two meshes can go into
// one batch. The size comes back separately as a stretch: a 2 x 1 x 3 box is the shared box
// stretched by (2, 1, 3).
TEST_F(RenderFixture, BoxesSpheresAndPlanesOfEverySizeShareTheirShape) {
  auto a = MeshFactory::Box({2, 1, 3});
  auto b = MeshFactory::Box({0.1f, 4, 0.5f});
  EXPECT_EQ(a->drawShape(nullptr), b->drawShape(nullptr));
  Vector3 stretch;
  a->drawShape(&stretch);
  EXPECT_EQ(stretch, Vector3(2, 1, 3));
  // Radius is only a stretch, but the segment counts are part of a sphere's shape: 8 by 5 and 10
  // by 6 have different vertices and must not share. Planes share even across subdivisions, as 4 x
  // 1 and 8 x 4 cells do below.
  EXPECT_EQ(MeshFactory::Sphere(0.3f, 8, 5)->drawShape(nullptr), MeshFactory::Sphere(2.0f, 8, 5)->drawShape(nullptr));
  EXPECT_NE(MeshFactory::Sphere(0.3f, 8, 5)->drawShape(nullptr), MeshFactory::Sphere(0.3f, 10, 6)->drawShape(nullptr));
  EXPECT_EQ(MeshFactory::Plane(10, 2, 4, 1)->drawShape(nullptr),
            MeshFactory::Plane(500, 300, 8, 4)->drawShape(nullptr));
  EXPECT_EQ(Baked(a)->drawShape(nullptr)->name, "Box") << "a copy draws itself";
  EXPECT_NE(Baked(a)->drawShape(nullptr), a->drawShape(nullptr));

  // Edited geometry is no longer the shape: the mesh is drawn from its own arrays.
  a->positions[0].y += 1;
  // Arrays edited directly need this call before the mesh is asked again what it draws.
  a->MarkChanged();
  // stretch still holds (2, 1, 3) from the call above, so drawShape has to write it even when the
  // mesh draws itself; a leftover value would scale the edited mesh.
  EXPECT_EQ(a->drawShape(&stretch), a.get());
  EXPECT_EQ(stretch, Vector3::one());
}

TEST_F(RenderFixture, TwentyBoxesOfDifferentSizesAndOneMaterialAreOneDraw) {
  MakeCamera({0, 30, -25}, {0, 0, 5});
  MakeSun();
  auto mat = Material::Make("Crate", Color::Hex(0x8B5A2B));
  for (int i = 0; i < 20; ++i) {
    // s runs from 0.3 to 2.2, so the depth 2 - s / 2 runs from 1.85 down to 0.9 and no two boxes
    // have the same proportions. They stand in a grid five wide and four deep.
    const float s = 0.3f + 0.1f * static_cast<float>(i);
    MakeRenderer(MeshFactory::Box({s, 1.0f, 2.0f - s * 0.5f}), mat, {(i % 5) * 3.0f - 6.0f, 0.5f, (i / 5) * 3.0f});
  }
  Render();
  const RenderStats& st = renderer->stats();
  EXPECT_EQ(st.opaqueDrawCalls, 1);
  EXPECT_EQ(st.instances, 20);
  EXPECT_EQ(st.triangles, 20 * 12);
  EXPECT_EQ(st.shadowDrawCalls, 1);
  EXPECT_EQ(st.shadowInstances, 20);
}

// A stretched shared shape must look exactly like the mesh baked at that size:
// same outline and the same light on every face, also under a rotation, a
// non-uniform object scale and a parent that shears it.
struct LookCase {
  const char* name;
  // A function and not a finished mesh, since the parameters are built before the fixture of the
  // test that uses them.
  std::function<std::shared_ptr<Mesh>()> make;
};

class SharedShapeLookTest : public RenderFixture, public ::testing::WithParamInterface<LookCase> {};

// Renders the same scene three times: with the shared shape, with a baked copy in the same
// renderer, and with the renderer off. The first two frames must match and the third must not.
TEST_P(SharedShapeLookTest, LooksLikeTheBakedMesh) {
  RenderSettings::fog = false;
  MakeCamera({0, 6, -9}, {0, 0.5f, 0}, kBackground);
  MakeSun({40, -30, 0});
  MakeRenderer(MeshFactory::Plane(30, 30), Material::Make("Ground", Color::Hex(0x7BC86C)), {0, -1.5f, 0});
  GameObject* parent = GameObject::Create("Parent");
  parent->transform()->SetLocalScale({1.6f, 0.8f, 1.0f});
  auto mesh = GetParam().make();
  MeshRenderer* r = MakeRenderer(mesh, Material::Make("Paint", Color::Hex(0xE5A33B)), {0, 0.5f, 0});
  // Parenting keeps the world position, then the local rotation and scale are set outright. The
  // parent's uneven scale acts after the child's rotation, and that is what shears the shape.
  r->transform()->SetParent(parent->transform(), true);
  r->transform()->SetLocalRotation(Quaternion::Euler(25, 40, 10));
  r->transform()->SetLocalScale({1.3f, 0.7f, 1.1f});
  // If the mesh drew itself here, the comparison below would set it against its own copy and prove
  // nothing.
  ASSERT_NE(mesh->drawShape(nullptr), mesh.get()) << "the case must use a shared shape";
  Render();
  // A copy, because the next Render replaces image.
  const Texture2D shared = image;

  r->mesh = Baked(mesh);
  Render();
  // Edge pixels may round differently; faces may not.
  EXPECT_LE(DifferentPixels(shared, image), 40) << "of " << image.width * image.height;

  // The counter-check: two frames without the shape in view would also match, so removing it has
  // to change many pixels.
  r->SetEnabled(false);
  Render();
  EXPECT_GT(DifferentPixels(shared, image), 2000) << "the shape covers a good part of the frame";
}

INSTANTIATE_TEST_SUITE_P(Shapes, SharedShapeLookTest,
                         ::testing::Values(LookCase{"Box",
                                                    [] {
                                                      return MeshFactory::Box({2.5f, 1.0f, 0.6f});
                                                    }},
                                           LookCase{"Sphere", [] { return MeshFactory::Sphere(1.2f, 10, 6); }},
                                           LookCase{"Plane", [] { return MeshFactory::Plane(3.0f, 1.5f, 4, 2); }}),
                         [](const auto& info) { return std::string(info.param.name); });

// A smooth surface tilted inside a sheared transform is lit by its true normal:
// the same shade as the same surface with the transform baked into its vertices.
TEST_F(RenderFixture, NormalsStayRightUnderShear) {
  // Without fog and shadows the shade at the centre depends on the surface's direction to the
  // light, which is what is compared.
  RenderSettings::fog = false;
  RenderSettings::shadowStrength = 0;
  MakeCamera({0, 8, -0.5f}, {0, 0, 0}, kBackground);
  MakeSun({70, 20, 0});
  auto quad = MeshFactory::Plane(1.0f, 1.0f, 2, 2);  // shared vertices: smooth normals
  auto mat = Material::Make("Grey", Color::Hex(0xC0C0C0));

  GameObject* parent = GameObject::Create("Stretch");
  parent->transform()->SetLocalScale({3.0f, 1.0f, 1.0f});
  MeshRenderer* r = MakeRenderer(quad, mat, {0, 0, 0});
  r->transform()->SetParent(parent->transform(), false);
  // Tilted by 35 degrees and then stretched three times along x, the surface slopes by atan(tan 35
  // / 3), about 13 degrees. A normal transformed like a position would lean about 65 degrees and
  // give a clearly different shade.
  r->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 35));
  Render();
  const Rgb sheared = Centre();

  // The same surface with the whole transform in its vertices and normals from its faces.
  auto baked = Baked(quad);
  // Has to be read before the transform is reset below, as it holds the parent's stretch and the
  // rotation together.
  const Matrix4x4 m = r->localToWorld();
  for (Vector3& p : baked->positions) p = m.MultiplyPoint3x4(p);
  // Moving the vertices leaves normals and bounds stale, so both are rebuilt before the change is
  // announced.
  baked->RecalculateNormals();
  baked->RecalculateBounds();
  baked->MarkChanged();
  // The vertices now contain the whole transform. Detaching and resetting the renderer keeps it
  // from being applied a second time.
  r->transform()->SetParent(nullptr, false);
  r->transform()->SetLocalRotation(Quaternion::identity());
  r->transform()->SetLocalScale(Vector3::one());
  r->transform()->SetLocalPosition(Vector3::zero());
  r->mesh = baked;
  Render();
  EXPECT_TRUE(Near(sheared, Centre(), 3)) << sheared << " vs " << Centre();
}

TEST_F(RenderFixture, MaterialsThatDifferOnlyInColourShareADrawAndKeepTheirColours) {
  RenderSettings::fog = false;
  MakeCamera({0, 0, -6}, {0, 0, 0}, kBackground);
  auto red = Material::Make("Red", Color::red());
  auto blue = Material::Make("Blue", Color::blue());
  auto glow = Material::Make("Glow", Color::black());
  // Unlit, so each box shows its plain colour and can be compared with exact values.
  for (auto* m : {red.get(), blue.get(), glow.get()}) m->unlit = true;
  // The base colour is black, so green at this box can come only from emission.
  glow->emission = Color(0, 1, 0);
  MeshRenderer* left = MakeRenderer(MeshFactory::Box(), red, {-1.5f, 0, 0});
  MakeRenderer(MeshFactory::Box({0.8f, 0.8f, 0.8f}), blue, {1.5f, 0, 0});
  MakeRenderer(MeshFactory::Box({0.5f, 0.5f, 0.5f}), glow, {0, 1.3f, 0});
  left->tint = Color(1, 1, 1, 1);
  Render();
  // Three colours and three sizes in one draw: neither may be part of what separates batches.
  EXPECT_EQ(renderer->stats().opaqueDrawCalls, 1);
  const Camera* cam = Camera::main();
  // Projects a box's centre to the screen and reads the pixel there, which shows the face in front
  // of it.
  auto at = [&](Vector3 p) {
    const Vector3 s = cam->WorldToScreenPoint(p);
    return Pixel(int(s.x), int(s.y));
  };
  EXPECT_TRUE(Near(at({-1.5f, 0, 0}), {255, 0, 0})) << at({-1.5f, 0, 0});
  EXPECT_TRUE(Near(at({1.5f, 0, 0}), {0, 0, 255})) << at({1.5f, 0, 0});
  EXPECT_TRUE(Near(at({0, 1.3f, 0}), {0, 255, 0})) << "emission shows: " << at({0, 1.3f, 0});
}

// What a second material changes decides whether it still shares the first one's draw.
struct SplitCase {
  const char* name;
  std::function<void(Material&, MeshRenderer&)> change;
  int opaqueDraws;
};

class BatchSplitTest : public RenderFixture, public ::testing::WithParamInterface<SplitCase> {};

// Three boxes use the first material and two the second, which starts out equal to it. The case
// then changes the second material or one of its renderers; one draw means the change travels with
// the instance, two that it splits the batch.
TEST_P(BatchSplitTest, OnlyStateSplitsABatch) {
  MakeCamera({0, 8, -10}, {0, 0, 0});
  MakeSun();
  auto first = Material::Make("First", Color::Hex(0x3B7DFF));
  auto second = Material::Make("Second", Color::Hex(0x3B7DFF));
  for (int i = 0; i < 3; ++i) MakeRenderer(MeshFactory::Box(), first, {i * 2.0f - 4.0f, 0, 0});
  MeshRenderer* other = MakeRenderer(MeshFactory::Box({1, 2, 1}), second, {3, 0, 0});
  MakeRenderer(MeshFactory::Box({0.5f, 0.5f, 0.5f}), second, {3, 0, 2});
  // The Nothing case has no function, and calling an empty std::function throws.
  if (GetParam().change) GetParam().change(*second, *other);
  Render();
  EXPECT_EQ(renderer->stats().opaqueDrawCalls, GetParam().opaqueDraws);
  // Splitting changes the number of draws, not of objects: 3 + 2 stay 5 in each case.
  EXPECT_EQ(renderer->stats().instances, 5);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, BatchSplitTest,
    ::testing::Values(SplitCase{"Nothing", nullptr, 1},
                      SplitCase{"Colour", [](Material& m, MeshRenderer&) { m.color = Color::red(); }, 1},
                      SplitCase{"Emission", [](Material& m, MeshRenderer&) { m.emission = Color(0.3f, 0, 0); }, 1},
                      SplitCase{"Tint", [](Material&, MeshRenderer& r) { r.tint = Color::green(); }, 1},
                      SplitCase{"Unlit", [](Material& m, MeshRenderer&) { m.unlit = true; }, 2},
                      SplitCase{"DoubleSided", [](Material& m, MeshRenderer&) { m.doubleSided = true; }, 2},
                      SplitCase{"Texture", [](Material& m, MeshRenderer&) { m.texture = &Checker(); }, 2},
                      // Only the renderer with the flag moves to a batch of its own.
                      SplitCase{"NoShadowsReceived", [](Material&, MeshRenderer& r) { r.receiveShadows = false; }, 2},
                      SplitCase{"OtherShape", [](Material&, MeshRenderer& r) { r.mesh = MeshFactory::Sphere(); }, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderFixture, ANonCasterIsLeftOutOfTheShadowMapAndLeavesTheGroundLit) {
  RenderSettings::fog = false;
  Camera* cam = MakeCamera({0, 14, -10}, {0, 0, 0});
  // Almost straight down: a box at height 4 throws its shadow only 4 / tan 89, about 0.07 units,
  // aside, so the ground right below it is where to look.
  MakeSun({89.0f, 0, 0});
  // The ground casts nothing, so the shadow counts below are about the two boxes alone.
  MakeRenderer(MeshFactory::Plane(40, 40), Material::Make("Ground", Color::Hex(0xE9D8A6)), {0, 0, 0})->castShadows =
      false;
  auto roof = Material::Make("Roof", Color::Hex(0xB9A58A));
  MakeRenderer(MeshFactory::Box({2, 0.5f, 2}), roof, {-4, 4, 0});
  MeshRenderer* quiet = MakeRenderer(MeshFactory::Box({2, 0.5f, 2}), roof, {4, 4, 0});
  quiet->castShadows = false;
  Render();
  EXPECT_EQ(renderer->stats().shadowInstances, 1);
  EXPECT_EQ(renderer->stats().shadowDrawCalls, 1);
  // Brightness of the ground at x as the sum of three channels. The box above does not hide the
  // spot: the line from the camera passes height 4 at z = -2.9, while the box ends at z = -1.
  auto ground = [&](float x) {
    const Vector3 s = cam->WorldToScreenPoint({x, 0, 0});
    const Rgb c = Pixel(int(s.x), int(s.y));
    return c.r + c.g + c.b;
  };
  // x = 0 lies between the boxes, which cover 3 to 5 on either side, and serves as the lit
  // reference. With 600 here, a shadow must be below 480 and lit ground above 570.
  const int open = ground(0);
  EXPECT_LT(ground(-4), open * 8 / 10) << "the caster's shadow is there";
  EXPECT_GT(ground(4), open * 95 / 100) << "no shadow under the non-caster";

  // Turning the flag on darkens the very spot that was lit before, so the earlier result came from
  // the flag and not from the place.
  quiet->castShadows = true;
  Render();
  EXPECT_EQ(renderer->stats().shadowInstances, 2);
  EXPECT_LT(ground(4), open * 8 / 10);
}

TEST_F(RenderFixture, ACasterWhoseShadowCannotReachTheViewIsSkipped) {
  MakeCamera({0, 10, -10}, {0, 0, 0});
  MakeSun({89.0f, 0, 0});  // shadows straight down
  auto mat = Material::Make("Stone", Color::grey());
  MakeRenderer(MeshFactory::Box(), mat, {0, 0.5f, 0});
  // With the light from above its shadow falls around z = -16 as well, behind the camera at z =
  // -10, so neither the box nor its shadow can be seen.
  MakeRenderer(MeshFactory::Box(), mat, {0, 0.5f, -16});  // behind the camera, inside the shadow box
  Render();
  EXPECT_EQ(renderer->stats().instances, 1);
  EXPECT_EQ(renderer->stats().shadowInstances, 1);
}

// Puts at least one object into each pass, then checks the passes one by one and their sum.
TEST_F(RenderFixture, EveryDrawCallIsCountedInItsPass) {
  Camera* cam = MakeCamera({0, 4, -8}, {0, 0, 0});
  cam->clearFlags = CameraClearFlags::Skybox;
  MakeSun();
  MakeRenderer(MeshFactory::Plane(20, 20), Material::Make("Ground", Color::Hex(0x7BC86C)), {0, 0, 0});
  MakeRenderer(MeshFactory::Box(), Material::Make("Box", Color::Hex(0x3B7DFF)), {0, 0.5f, 0});
  auto glass = Material::Make("Glass", Color(1, 1, 1, 0.4f));
  glass->transparent = true;
  MakeRenderer(MeshFactory::Box(), glass, {2, 0.5f, 0});
  // The silhouette is an extra draw of the same ball, so the ball counts once as opaque and once
  // here.
  MakeRenderer(MeshFactory::Sphere(), Material::Make("Ball", Color::red()), {-2, 0.5f, 0})->silhouette =
      Color(1, 1, 1, 0.5f);
  SpriteRenderer* sprite = GameObject::Create("Sprite")->AddComponent<SpriteRenderer>();
  sprite->transform()->SetPosition({0, 2, 0});
  FrameDrawList2D().AddQuad({10, 10}, {50, 50}, {0, 0, 1, 1}, Color::white(), nullptr);
  Render();
  const RenderStats& st = renderer->stats();
  EXPECT_EQ(st.skyDrawCalls, 1);
  EXPECT_EQ(st.opaqueDrawCalls, 3) << "ground, box and ball";
  EXPECT_EQ(st.silhouetteDrawCalls, 1);
  EXPECT_EQ(st.transparentDrawCalls, 1);
  EXPECT_EQ(st.quadDrawCalls, 1);
  EXPECT_EQ(st.drawCalls2D, 1);
  EXPECT_GE(st.shadowDrawCalls, 2);
  // The passes other than shadows come to 1 + 3 + 1 + 1 + 1 + 1 = 8. A draw counted in its pass
  // but not in the total, or the reverse, breaks the equality.
  EXPECT_EQ(st.drawCalls, st.shadowDrawCalls + st.skyDrawCalls + st.opaqueDrawCalls + st.silhouetteDrawCalls +
                              st.transparentDrawCalls + st.quadDrawCalls + st.drawCalls2D);
}

}  // namespace
}  // namespace fl::test
