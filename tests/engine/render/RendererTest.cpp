// Offscreen frames read back pixel by pixel: what is drawn, where, and at what cost.
#include <algorithm>
#include <set>

#include "RenderFixture.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace fl::test {
namespace {

// Builds small scenes, draws them into an offscreen context and checks the resulting pixels
// together with the renderer's counters. A test places a camera, lights and meshes through the
// fixture's helpers, then calls Render, which steps the engine one frame and copies the picture
// into `image`; Pixel and Centre read that copy, so a scene change shows only after another
// Render. WorldToScreenPoint results are used directly as pixel positions, with rows counted from
// the bottom. Tests that expect exact colours use unlit materials and turn fog off, a global
// setting that the fixture resets around each test.
const Color kBackground = Color::Hex(0x203040);

TEST_F(RenderFixture, LitSceneHasShadingNotOneFlatColour) {
  MakeCamera({0, 18, -14}, {0, 0, 0});
  MakeSun();
  MakeRenderer(MeshFactory::Plane(60, 60, 4, 4), Material::Make("Grass", Color::Hex(0x7BC86C)), {0, 0, 0});
  auto box = MeshFactory::Box({2, 2, 2});
  auto blue = Material::Make("Blue", Color::Hex(0x3B7DFF));
  for (int i = -2; i <= 2; ++i) MakeRenderer(box, blue, {i * 2.5f, 1, 0});
  Render();

  // Samples every seventh pixel both ways and packs its three channels into one integer, so the
  // set's size is the number of different colours seen.
  std::set<uint32_t> colours;
  for (int y = 0; y < image.height; y += 7)
    for (int x = 0; x < image.width; x += 7) {
      const Rgb c = Pixel(x, y);
      colours.insert(static_cast<uint32_t>(c.r << 16 | c.g << 8 | c.b));
    }
  // Background, lit and shadowed grass, box faces at different angles, fog.
  EXPECT_GT(colours.size(), 20u);
  // One ground plane plus five boxes.
  EXPECT_EQ(renderer->stats().instances, 6);
}

TEST_F(RenderFixture, RedBoxInFrontShowsAtCentreWithBackgroundAtCorner) {
  RenderSettings::fog = false;
  MakeCamera({0, 0, -5}, {0, 0, 0}, kBackground);
  MakeSun({30, 0, 0});
  MakeRenderer(MeshFactory::Box(), Material::Make("Red", Color::Hex(0xE5483B)), {0, 0, 0});
  Render();

  const Rgb c = Centre();
  // Lighting changes the brightness of the red, so the test checks that red dominates instead of
  // naming an exact colour. The background is not lit and can be compared directly.
  EXPECT_GT(c.r, 120) << c;
  EXPECT_LT(c.g, c.r / 2) << c;
  EXPECT_LT(c.b, c.r / 2) << c;
  EXPECT_TRUE(Near(Pixel(2, 2), ToRgb(kBackground))) << Pixel(2, 2);
  EXPECT_TRUE(Near(Pixel(image.width - 3, image.height - 3), ToRgb(kBackground)));
}

TEST_F(RenderFixture, UnlitMaterialShowsItsExactColour) {
  RenderSettings::fog = false;
  MakeCamera({0, 0, -5}, {0, 0, 0}, kBackground);
  auto mat = Material::Make("Flat", Color::Hex(0x35C759));
  mat->unlit = true;
  MakeRenderer(MeshFactory::Box(), mat, {0, 0, 0});
  Render();
  // No sun is made and the tolerance is 1 instead of the usual 3, so any shading of the unlit
  // colour would show here.
  EXPECT_TRUE(Near(Centre(), ToRgb(Color::Hex(0x35C759)), 1)) << Centre();
}

struct SunCase {
  const char* name;
  Vector3 sunEuler;
  bool topBrighter;  // the top face outshines the front face
};

class SunSideTest : public RenderFixture, public ::testing::WithParamInterface<SunCase> {};

TEST_P(SunSideTest, FacesTowardTheSunAreTheBrightOnes) {
  RenderSettings::fog = false;
  // Without shadows the difference between the faces can come only from their angle to the sun.
  renderer->shadowsEnabled = false;
  // Seen from the front and above: the top face in the upper half of the box,
  // the front face (toward the camera) in the lower half.
  Camera* cam = MakeCamera({0, 3, -4}, {0, 0, 0});
  MakeSun(GetParam().sunEuler);
  // Runs the same check on a box and on two planes standing in for its top and front faces, so
  // that both kinds of mesh normals are covered.
  for (auto mesh : {MeshFactory::Box({2, 2, 2}), MeshFactory::Plane(2, 2)}) {
    SCOPED_TRACE(mesh->name);
    MeshRenderer* r = MakeRenderer(mesh, Material::Make("White", Color::white()), {0, 0, 0});
    if (mesh->name == "Plane") {
      // A plane (shared vertices, normals from the mesh) makes the top; its front
      // twin turned to face the camera makes the front.
      r->transform()->SetPosition({0, 1, 0});
      MeshRenderer* front = MakeRenderer(mesh, r->sharedMaterial, {0, 0, -1});
      // Turning by -90 degrees about x takes the plane's normal from +y to -z, toward the camera
      // at z = -4.
      front->transform()->SetEulerAngles({-90, 0, 0});
    }
    Render();
    // Both points lie on the box's faces and on the pair of planes alike: y = 1 is the top and z =
    // -1 the front, so one pair of samples serves both meshes.
    const Vector3 top = cam->WorldToScreenPoint({0, 1, 0.3f});
    const Vector3 front = cam->WorldToScreenPoint({0, -0.3f, -1});
    const Rgb t = Pixel(int(top.x), int(top.y)), f = Pixel(int(front.x), int(front.y));
    // The material is white, so one channel is enough to compare brightness. The margin of 40
    // keeps a small difference from passing as the right side being lit.
    if (GetParam().topBrighter) {
      EXPECT_GT(t.g, f.g + 40) << t << " vs " << f;
    } else {
      EXPECT_GT(f.g, t.g + 40) << t << " vs " << f;
    }
    // Removes what this round drew, found by MakeRenderer's default name, and steps once so the
    // next mesh starts without it. The camera and the sun stay.
    for (GameObject* go : AllGameObjects())
      if (go->name() == "Thing") Destroy(go);
    Step();
  }
}

// At a pitch of 85 degrees the light falls almost straight down: the cosine to the top face is
// about 0.996 and to the front face about 0.087. At 5 degrees the light runs nearly along +z and
// the two swap.
INSTANTIATE_TEST_SUITE_P(Suns, SunSideTest,
                         ::testing::Values(SunCase{"FromAbove", {85, 0, 0}, true},
                                           SunCase{"FromTheFront", {5, 0, 0}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct MaskCase {
  const char* name;
  // The layer is a bit number, while cullingMask holds one bit per layer: layer 8 is drawn when
  // bit 1u << 8, that is 256, is set.
  int layer;
  uint32_t cullingMask;
  bool visible;
};

class CullingMaskTest : public RenderFixture, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(CullingMaskTest, OnlyLayersInTheMaskAreDrawn) {
  const MaskCase& mc = GetParam();
  RenderSettings::fog = false;
  Camera* cam = MakeCamera({0, 0, -5}, {0, 0, 0}, kBackground);
  cam->cullingMask = mc.cullingMask;
  auto mat = Material::Make("Red", Color::red());
  mat->unlit = true;
  MeshRenderer* r = MakeRenderer(MeshFactory::Box(), mat, {0, 0, 0});
  r->gameObject()->SetLayer(mc.layer);
  Render();
  if (mc.visible) {
    EXPECT_TRUE(Near(Centre(), {255, 0, 0})) << Centre();
    EXPECT_EQ(renderer->stats().instances, 1);
  } else {
    EXPECT_TRUE(Near(Centre(), ToRgb(kBackground))) << Centre();
    EXPECT_EQ(renderer->stats().instances, 0);
    // An object left out by the mask is counted as culled, just like one outside the view.
    EXPECT_EQ(renderer->stats().culled, 1);
  }
}

// Layer 31 uses the mask's highest bit, so the shift is done on 1u to stay unsigned. A mask of 0
// hides even layer 0.
INSTANTIATE_TEST_SUITE_P(Layers, CullingMaskTest,
                         ::testing::Values(MaskCase{"Everything", 8, 0xFFFFFFFFu, true},
                                           MaskCase{"OnlyItsLayer", 8, 1u << 8, true},
                                           MaskCase{"OtherLayers", 8, ~(1u << 8), false},
                                           MaskCase{"Nothing", 0, 0u, false},
                                           MaskCase{"TopLayer", 31, 1u << 31, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderFixture, ObjectsOutsideTheViewAreCulledAndCostNothing) {
  MakeCamera({0, 0, -5}, {0, 0, 0});
  auto box = MeshFactory::Box();
  auto mat = Material::Make("Grey", Color::grey());
  MakeRenderer(box, mat, {0, 0, 0});
  MakeRenderer(box, mat, {0, 0, -20});  // behind the camera
  MakeRenderer(box, mat, {200, 0, 5});  // far off to the right
  Render();
  EXPECT_EQ(renderer->stats().instances, 1);
  // Together with the one instance this accounts for all three boxes, so none is dropped without
  // being counted.
  EXPECT_EQ(renderer->stats().culled, 2);
}

TEST_F(RenderFixture, FiveHundredIdenticalBoxesCostAFewDrawCalls) {
  MakeCamera({0, 40, -20}, {0, 0, 10});
  MakeSun();
  auto box = MeshFactory::Box({0.6f, 0.6f, 0.6f});
  auto mat = Material::Make("Unit", Color::Hex(0x3B7DFF));
  // Lays out 25 columns by 20 rows at a spacing of 0.9. For example, i = 499 is column 24 and row
  // 19, at x = 10.8 and z = 17.1. The whole grid has to be in view, or fewer than 500 instances
  // would be counted.
  for (int i = 0; i < 500; ++i) MakeRenderer(box, mat, {(i % 25) * 0.9f - 10.8f, 0.3f, (i / 25) * 0.9f});
  Render();
  const RenderStats& st = renderer->stats();
  EXPECT_EQ(st.instances, 500);
  EXPECT_EQ(st.triangles, 500 * box->triangleCount());
  // Shadow draws are part of drawCalls, so they are taken off to leave the visible pass: one draw
  // for all 500 boxes. The limit of 3 below then leaves room for at most two shadow draws.
  EXPECT_EQ(st.drawCalls - st.shadowDrawCalls, 1);
  EXPECT_LE(st.drawCalls, 3);
}

TEST_F(RenderFixture, EachMeshAndMaterialPairIsOneDraw) {
  MakeCamera({0, 10, -20}, {0, 0, 0});
  auto box = MeshFactory::Box();
  auto sphere = MeshFactory::Sphere();
  auto blue = Material::Make("Blue", Color::Hex(0x3B7DFF));
  auto red = Material::Make("Red", Color::Hex(0xE5483B));
  // Materials that differ only in colour would share a draw (BatchingTest).
  red->unlit = true;
  for (int i = 0; i < 10; ++i) {
    MakeRenderer(box, blue, {i - 5.0f, 0, 0});
    MakeRenderer(box, red, {i - 5.0f, 0, 2});
    MakeRenderer(sphere, red, {i - 5.0f, 0, 4});
  }
  Render();
  EXPECT_EQ(renderer->stats().instances, 30);
  // The pairs are box with blue, box with red and sphere with red. Sharing only the mesh or only
  // the material is not enough to join a draw.
  EXPECT_EQ(renderer->stats().drawCalls - renderer->stats().shadowDrawCalls, 3);
}

TEST_F(RenderFixture, SharedMaterialChangeShowsOnEveryUserAndOwnCopyOnOne) {
  RenderSettings::fog = false;
  MakeCamera({0, 0, -6}, {0, 0, 0}, kBackground);
  auto mat = Material::Make("Team", Color::red());
  mat->unlit = true;
  MeshRenderer* left = MakeRenderer(MeshFactory::Box(), mat, {-1.5f, 0, 0});
  MeshRenderer* right = MakeRenderer(MeshFactory::Box(), mat, {1.5f, 0, 0});
  // The camera and the boxes don't move after this, so the two screen points stay valid for both
  // frames.
  const Vector3 ls = Camera::main()->WorldToScreenPoint({-1.5f, 0, 0});
  const Vector3 rs = Camera::main()->WorldToScreenPoint({1.5f, 0, 0});

  mat->color = Color::blue();
  Render();
  EXPECT_TRUE(Near(Pixel(int(ls.x), int(ls.y)), {0, 0, 255}));
  EXPECT_TRUE(Near(Pixel(int(rs.x), int(rs.y)), {0, 0, 255}));

  // The first call to material() gives this renderer its own copy and puts it in sharedMaterial,
  // so the green reaches only the right box. Writing through sharedMaterial would have coloured
  // both.
  right->material()->color = Color::green();
  Render();
  EXPECT_TRUE(Near(Pixel(int(ls.x), int(ls.y)), {0, 0, 255})) << "the shared material is untouched";
  EXPECT_TRUE(Near(Pixel(int(rs.x), int(rs.y)), {0, 255, 0}));
  EXPECT_EQ(left->sharedMaterial, mat);
  EXPECT_NE(right->sharedMaterial, mat);
  EXPECT_EQ(right->material(), right->sharedMaterial.get()) << "the copy is made once";
}

TEST_F(RenderFixture, TintAndFlashApplyPerRendererWithinOneBatch) {
  RenderSettings::fog = false;
  MakeCamera({0, 0, -6}, {0, 0, 0}, kBackground);
  auto mat = Material::Make("White", Color::white());
  mat->unlit = true;
  MeshRenderer* left = MakeRenderer(MeshFactory::Box(), mat, {-1.5f, 0, 0});
  // Takes the left box's mesh instead of making a second one, because only renderers with the same
  // mesh and material can share the single draw expected at the end.
  MeshRenderer* right = MakeRenderer(left->mesh, mat, {1.5f, 0, 0});
  left->tint = Color::Hex(0xE5483B);
  right->tint = Color::black();
  // The tint is black, so yellow can appear only if the flash is applied after the tint. A flash
  // multiplied by the tint would stay black.
  right->flash = Color(1, 1, 0, 1);
  Render();
  const Vector3 ls = Camera::main()->WorldToScreenPoint({-1.5f, 0, 0});
  const Vector3 rs = Camera::main()->WorldToScreenPoint({1.5f, 0, 0});
  EXPECT_TRUE(Near(Pixel(int(ls.x), int(ls.y)), ToRgb(Color::Hex(0xE5483B)), 2));
  EXPECT_TRUE(Near(Pixel(int(rs.x), int(rs.y)), {255, 255, 0}, 2));
  EXPECT_EQ(renderer->stats().drawCalls - renderer->stats().shadowDrawCalls, 1);
}

TEST_F(RenderFixture, TransparentBoxBlendsOverWhatIsBehindIt) {
  RenderSettings::fog = false;
  MakeCamera({0, 0, -6}, {0, 0, 0}, Color::black());
  auto red = Material::Make("Red", Color::red());
  red->unlit = true;
  auto glass = Material::Make("Glass", Color(0, 0, 1, 0.5f));
  glass->unlit = true;
  glass->transparent = true;
  // Listed near first: the renderer must still draw the far opaque box first.
  MakeRenderer(MeshFactory::Box({1, 1, 0.1f}), glass, {0, 0, -1});
  MakeRenderer(MeshFactory::Box({3, 3, 0.1f}), red, {0, 0, 1});
  Render();
  const Rgb c = Centre();
  // Half blue over red gives 0.5 * 255 = 127.5 in both channels, hence 128. Were the glass drawn
  // first, it would blend with the black background or be painted over, and the halves would not
  // come out.
  EXPECT_NEAR(c.r, 128, 3) << c;
  EXPECT_EQ(c.g, 0);
  EXPECT_NEAR(c.b, 128, 3) << c;
}

TEST_F(RenderFixture, DisabledOrDeactivatedRendererIsNotDrawnAndComesBack) {
  RenderSettings::fog = false;
  MakeCamera({0, 0, -5}, {0, 0, 0}, kBackground);
  auto mat = Material::Make("Red", Color::red());
  mat->unlit = true;
  MeshRenderer* r = MakeRenderer(MeshFactory::Box(), mat, {0, 0, 0});
  r->SetEnabled(false);
  Render();
  EXPECT_TRUE(Near(Centre(), ToRgb(kBackground)));
  // The component is switched back on before the object is switched off, so each of the two
  // switches is tested alone.
  r->SetEnabled(true);
  r->gameObject()->SetActive(false);
  Render();
  EXPECT_TRUE(Near(Centre(), ToRgb(kBackground)));
  r->gameObject()->SetActive(true);
  Render();
  EXPECT_TRUE(Near(Centre(), {255, 0, 0}));
}

TEST_F(RenderFixture, MovingATransformMovesWhatIsDrawn) {
  RenderSettings::fog = false;
  MakeCamera({0, 0, -5}, {0, 0, 0}, kBackground);
  auto mat = Material::Make("Red", Color::red());
  mat->unlit = true;
  MeshRenderer* r = MakeRenderer(MeshFactory::Box(), mat, {0, 0, 0});
  // This first frame matters: it lets the renderer work with the old position, so a matrix that
  // was not refreshed would show up after the move.
  Render();
  EXPECT_TRUE(Near(Centre(), {255, 0, 0}));
  r->transform()->SetPosition({3, 0, 0});
  Render();
  EXPECT_TRUE(Near(Centre(), ToRgb(kBackground))) << "the cached matrix follows the move";
}

class ShadowTest : public RenderFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(ShadowTest, BoxCastsAShadowOnTheGroundOnlyWithShadowsOn) {
  const bool shadows = GetParam();
  RenderSettings::fog = false;
  renderer->shadowsEnabled = shadows;
  Camera* cam = MakeCamera({0, 12, -10}, {0, 0, 0});
  MakeSun({89.0f, 0, 0});  // nearly straight down
  MakeRenderer(MeshFactory::Plane(40, 40), Material::Make("Ground", Color::Hex(0xE9D8A6)), {0, 0, 0});
  // The roof spans -1 to 1 in x and z at height 4, and at 89 degrees its shadow shifts by only
  // about 0.07, so the origin is covered and x = 4 is not. The camera's line to the origin passes
  // height 4 at z = -3.3, in front of the roof, so the ground there can be seen.
  MakeRenderer(MeshFactory::Box({2, 0.5f, 2}), Material::Make("Roof", Color::Hex(0xB9A58A)), {0, 4, 0});
  Render();
  const Vector3 under = cam->WorldToScreenPoint({0, 0, 0});
  const Vector3 aside = cam->WorldToScreenPoint({4, 0, 0});
  const Rgb a = Pixel(int(under.x), int(under.y));
  const Rgb b = Pixel(int(aside.x), int(aside.y));
  if (shadows) {
    // In integers, the covered spot must have less than 80 percent of the open ground's summed
    // brightness.
    EXPECT_LT(a.r + a.g + a.b, (b.r + b.g + b.b) * 8 / 10) << a << " vs " << b;
    EXPECT_GE(renderer->stats().shadowDrawCalls, 1);
  } else {
    EXPECT_TRUE(Near(a, b, 2)) << a << " vs " << b;
    EXPECT_EQ(renderer->stats().shadowDrawCalls, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(OnOff, ShadowTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "On" : "Off"); });

TEST_F(RenderFixture, CamerasDrawInDepthOrderInsideTheirRects) {
  RenderSettings::fog = false;
  auto mat = Material::Make("Red", Color::red());
  mat->unlit = true;
  MakeRenderer(MeshFactory::Box({50, 50, 1}), mat, {0, 0, 0});
  // Added first but deeper: drawn last, over the left half.
  Camera* overlay = MakeCamera({0, 0, -5}, {0, 0, 0}, Color::green());
  // MakeCamera tags its camera as the main one. Taking the tag off here leaves the second camera
  // as the only answer for Camera::main.
  overlay->gameObject()->SetTag("Untagged");
  overlay->depth = 1;
  // With an empty mask this camera draws no objects, so its half shows just the green clear.
  overlay->cullingMask = 0;
  overlay->rect = {0, 0, 0.5f, 1};
  Camera* main = MakeCamera({0, 0, -5}, {0, 0, 0});
  main->depth = 0;
  Render();
  EXPECT_EQ(Camera::main(), main);
  // The main camera covers the whole frame with red first, then the overlay clears the left half.
  // In the opposite order the left half would end up red.
  EXPECT_TRUE(Near(Pixel(image.width / 4, image.height / 2), {0, 255, 0}));
  EXPECT_TRUE(Near(Pixel(image.width * 3 / 4, image.height / 2), {255, 0, 0}));
  EXPECT_EQ(renderer->stats().cameras, 2);
}

TEST_F(RenderFixture, SkyboxClearFadesFromHorizonToSky) {
  RenderSettings::skyColor = Color::Hex(0x2060E0);
  RenderSettings::fogColor = Color::Hex(0xF0F0F0);
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 10});
  cam->clearFlags = CameraClearFlags::Skybox;
  Render();
  // The camera looks level along +z, so the horizon falls on the middle row, where the sky takes
  // the fog colour.
  const Rgb horizon = Centre();
  const Rgb top = Pixel(image.width / 2, image.height - 2);
  EXPECT_TRUE(Near(horizon, ToRgb(RenderSettings::fogColor), 4)) << horizon;
  // The fog colour is grey, with no gap between blue and red, while the sky colour has one of 224
  // - 32 = 192. A gap above 60 shows that the blend has moved well toward the sky.
  EXPECT_GT(top.b - top.r, 60) << top;
}

// Something small and bright at the centre of an otherwise empty view.
struct CentreCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table can't capture anything. The test calls
  // it after the fixture is set up, when objects can be created.
  void (*build)();
};

class CentreDrawTest : public RenderFixture, public ::testing::WithParamInterface<CentreCase> {};

TEST_P(CentreDrawTest, DrawsOverTheBackground) {
  RenderSettings::fog = false;
  MakeCamera({0, 0, -5}, {0, 0, 0}, Color::black());
  GetParam().build();
  Render();
  const Rgb c = Centre();
  // The limits are loose because red sprites and overlapping orange particles share them. Green is
  // not checked, since additive particles can build it up.
  EXPECT_GT(c.r, 150) << c;
  EXPECT_LT(c.b, 60) << c;
  EXPECT_TRUE(Near(Pixel(2, 2), {0, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CentreDrawTest,
    ::testing::Values(
        CentreCase{"Sprite",
                   [] {
                     SpriteRenderer* s = GameObject::Create("Sprite")->AddComponent<SpriteRenderer>();
                     s->color = Color::red();
                     s->billboard = true;
                   }},
        CentreCase{"SpriteInItsPlane",
                   [] {
                     SpriteRenderer* s = GameObject::Create("Sprite")->AddComponent<SpriteRenderer>();
                     s->color = Color::red();
                   }},
        CentreCase{"AdditiveParticles",
                   [] {
                     ParticleSystem* ps = GameObject::Create("Sparks")->AddComponent<ParticleSystem>();
                     ps->rateOverTime = 0;
                     ps->startSpeed = 0;
                     ps->startSize = 2.0f;
                     // With no speed and no radius the 20 particles stay stacked at the origin, in
                     // front of the camera, and their colours add up there.
                     ps->radius = 0;
                     ps->startColor = ps->startColor2 = Color(1, 0.3f, 0, 1);
                     ps->blend = ParticleBlend::Additive;
                     ps->bursts = {{0, 20}};
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderFixture, DrawList2DIsDrawnOnTopAndClearedAfterTheFrame) {
  RenderSettings::fog = false;
  MakeCamera({0, 0, -5}, {0, 0, 0}, kBackground);
  auto mat = Material::Make("Red", Color::red());
  mat->unlit = true;
  MakeRenderer(MeshFactory::Box(), mat, {0, 0, 0});
  // The list is shared by the whole frame and emptied once drawn, so the quad has to be added
  // after Clear and before Render.
  DrawList2D& list = FrameDrawList2D();
  list.Clear();
  // A half-transparent white panel over the box, clipped to the left half.
  list.AddQuad({100, 300}, {440, 660}, {0, 0, 1, 1}, Color(1, 1, 1, 0.5f), nullptr, {0, 0, 270, 960});
  Render();
  EXPECT_TRUE(list.commands.empty());
  EXPECT_TRUE(list.vertices.empty());
  // Half white over red keeps red at 255 and lifts the other channels to 127.5, hence 128. The
  // columns 260 and 280 lie on either side of the clip edge at 270.
  EXPECT_TRUE(Near(Pixel(260, 480), {255, 128, 128}, 2)) << Pixel(260, 480);
  EXPECT_TRUE(Near(Pixel(280, 480), {255, 0, 0})) << "clipped away: " << Pixel(280, 480);
  EXPECT_EQ(renderer->stats().quads2D, 1);
}

// With a renderer present the UI fills each frame's 2D list by itself (headless
// frames build none).
TEST_F(RenderFixture, CanvasIsDrawnEveryFrameWhenARendererIsPresent) {
  MakeCamera({0, 0, -5}, {0, 0, 0}, Color::black());
  RectTransform* root = RectTransform::Create("Canvas");
  root->gameObject()->AddComponent<Canvas>();
  RectTransform* panel = RectTransform::Create("Panel", root->transform());
  panel->SetSizeDelta({200, 200});
  panel->gameObject()->AddComponent<Image>()->color = Color(0, 1, 0, 1);
  // A second frame shows that the list is rebuilt each time: a list that kept its old quads would
  // count 2, and one filled only once would count 0.
  for (int frame = 0; frame < 2; ++frame) {
    Render();
    EXPECT_TRUE(Near(Centre(), {0, 255, 0})) << "frame " << frame << ": " << Centre();
    EXPECT_EQ(renderer->stats().quads2D, 1) << "frame " << frame;
  }
}

TEST_F(RenderFixture, GlyphAtlasUsesItsRedChannelAsAlpha) {
  MakeCamera({0, 0, -5}, {0, 0, 0}, Color::black());
  Texture2D atlas;
  atlas.width = 2;
  atlas.height = 1;
  atlas.singleChannel = true;
  // Linear filtering would mix the two texels across the quad, so it is off and the change falls
  // at x = 270, between the two sampled columns.
  atlas.filterLinear = false;
  atlas.pixels = {255, 0};  // left texel opaque, right texel empty
  DrawList2D& list = FrameDrawList2D();
  list.Clear();
  list.AddQuad({0, 0}, {540, 960}, {0, 0, 1, 1}, Color(0, 1, 0, 1), &atlas);
  Render();
  EXPECT_TRUE(Near(Pixel(100, 480), {0, 255, 0})) << Pixel(100, 480);
  EXPECT_TRUE(Near(Pixel(440, 480), {0, 0, 0})) << Pixel(440, 480);
}

TEST_F(RenderFixture, TexturedMaterialSamplesItsTexture) {
  RenderSettings::fog = false;
  MakeCamera({0, 0, -5}, {0, 0, 0}, Color::black());
  Texture2D tex;
  tex.width = 2;
  tex.height = 1;
  tex.filterLinear = false;
  tex.pixels = {255, 0, 0, 255, 0, 0, 255, 255};  // red | blue
  auto mat = Material::Make("Checker", Color::white());
  mat->unlit = true;
  // The material holds only a pointer to this local texture, so the texture must stay alive
  // through the last Render.
  mat->texture = &tex;
  auto plane = MeshFactory::Plane(4, 4);
  MeshRenderer* r = MakeRenderer(plane, mat, {0, 0, 0});
  r->transform()->SetEulerAngles({-90, 0, 0});  // stand the plane up, facing the camera
  Render();
  // The texture's two halves meet at the middle of the plane, so 60 pixels to either side lands
  // well inside one texel.
  const Rgb left = Pixel(image.width / 2 - 60, image.height / 2);
  const Rgb right = Pixel(image.width / 2 + 60, image.height / 2);
  EXPECT_TRUE(Near(left, {255, 0, 0})) << left;
  EXPECT_TRUE(Near(right, {0, 0, 255})) << right;

  // Edited pixels show after a version bump.
  tex.pixels = {0, 255, 0, 255, 0, 255, 0, 255};
  ++tex.version;
  Render();
  EXPECT_TRUE(Near(Pixel(image.width / 2 - 60, image.height / 2), {0, 255, 0}));
}

TEST_F(RenderFixture, EditedMeshIsUploadedAgain) {
  RenderSettings::fog = false;
  MakeCamera({0, 0, -5}, {0, 0, 0}, kBackground);
  auto mat = Material::Make("Red", Color::red());
  mat->unlit = true;
  auto mesh = MeshFactory::Box();
  MakeRenderer(mesh, mat, {0, 0, 0});
  Render();
  EXPECT_TRUE(Near(Centre(), {255, 0, 0}));
  // Only the vertices move and the transform stays at the origin, so the box can leave the centre
  // only if the mesh data is uploaded again after MarkChanged.
  for (Vector3& p : mesh->positions) p.x += 3;
  mesh->MarkChanged();
  Render();
  EXPECT_TRUE(Near(Centre(), ToRgb(kBackground))) << "new positions and bounds are used";
}

TEST_F(RenderFixture, ShaderErrorsNameTheProgramAndTheStage) {
  ShaderProgram good;
  EXPECT_TRUE(good.Build("ok", "#version 300 es\nvoid main() { gl_Position = vec4(0.0); }\n",
                         "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n"));
  EXPECT_TRUE(good.ok());
  EXPECT_TRUE(good.error().empty());

  ShaderProgram bad;
  Log::BeginCapture();
  // The vertex stage is valid and the undeclared name is in the fragment stage, so the error has
  // to point at the second source.
  EXPECT_FALSE(bad.Build("broken glow", "#version 300 es\nvoid main() { gl_Position = vec4(0.0); }\n",
                         "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = nope; }\n"));
  Log::EndCapture();
  EXPECT_FALSE(bad.ok());
  EXPECT_NE(bad.error().find("broken glow"), std::string::npos) << bad.error();
  EXPECT_NE(bad.error().find("fragment"), std::string::npos) << bad.error();
  EXPECT_NE(bad.error().find("nope"), std::string::npos) << "the driver's message: " << bad.error();
}

TEST_F(RenderFixture, BrokenMeshIsSkippedWithOneLogLine) {
  MakeCamera({0, 0, -5}, {0, 0, 0});
  auto bad = std::make_shared<Mesh>("Bad");
  bad->positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  // Three positions allow the indices 0 to 2, so 7 points past the end of the vertex data and the
  // mesh can't be drawn.
  bad->indices = {0, 1, 7};
  MakeRenderer(bad, Material::Make("M", Color::white()), {0, 0, 0});
  Log::BeginCapture();
  Render();
  // The second frame checks that the message is not repeated while the mesh stays broken.
  Render();
  auto lines = Log::EndCapture();
  int mentions = 0;
  for (const LogLine& l : lines)
    if (l.text.find("Bad") != std::string::npos) ++mentions;
  EXPECT_EQ(mentions, 1);
  EXPECT_EQ(renderer->stats().instances, 0);
}

}  // namespace
}  // namespace fl::test

namespace fl::test {
namespace {

// A renderer marked with a silhouette shows through what hides it, blended in its
// colour; one without stays hidden.
TEST_F(RenderFixture, SilhouetteShowsAHiddenMeshThroughAWall) {
  RenderSettings::fog = false;
  MakeCamera({0, 0, -6}, {0, 0, 0}, Color::black());
  auto red = Material::Make("Wall", Color::red());
  red->unlit = true;
  auto white = Material::Make("Figure", Color::white());
  white->unlit = true;
  MakeRenderer(MeshFactory::Box({3, 3, 0.1f}), red, {0, 0, -1}, "Wall");
  MeshRenderer* figure = MakeRenderer(MeshFactory::Box({1, 1, 1}), white, {0, 0, 1}, "Figure");
  // A baseline without a silhouette: the wall at z = -1 stands between the camera and the figure
  // at z = 1.
  Render();
  EXPECT_TRUE(Near(Centre(), {255, 0, 0})) << "hidden, no silhouette: " << Centre();

  figure->silhouette = Color(0, 0, 1, 0.5f);
  Render();
  const Rgb c = Centre();
  EXPECT_NEAR(c.r, 128, 3) << c;
  EXPECT_EQ(c.g, 0);
  EXPECT_NEAR(c.b, 128, 3) << c;
  // This column is still on the 3-wide wall but beyond the 1-wide figure, so the silhouette must
  // not reach it.
  EXPECT_TRUE(Near(Pixel(image.width / 2 + 150, image.height / 2), {255, 0, 0})) << "only where the mesh is";

  // In plain view the mesh is drawn as it is, not tinted by its silhouette.
  figure->transform()->SetPosition({0, 0, -3});
  Render();
  EXPECT_TRUE(Near(Centre(), {255, 255, 255})) << Centre();
}

// Flat lit ground with no caster over it is one even colour: no self-shadowing
// stripes or rings whatever the sun's angle.
TEST_F(RenderFixture, FlatGroundUnderALowSunHasNoShadowAcne) {
  RenderSettings::fog = false;
  renderer->shadowsEnabled = true;
  Camera* cam = MakeCamera({0, 20, -20}, {0, 0, 0});
  // Lower suns strike the ground at a flatter angle, which makes depth errors in a shadow map more
  // likely to show as stripes.
  for (float elevation : {50.0f, 25.0f, 12.0f}) {
    SCOPED_TRACE(elevation);
    Light* sun = MakeSun({elevation, 60, 0});
    MakeRenderer(MeshFactory::Plane(80, 80, 8, 8), Material::Make("Grass", Color::Hex(0x7BC86C)), {0, 0, 0});
    Render();
    // The starting values lie outside the possible sums of 0 to 765, so the first sample sets
    // both. The 9 by 9 grid gives 81 samples, and a spread of 6 over three channels allows about 2
    // levels each.
    int lo = 1000, hi = -1;
    for (float x = -12; x <= 12; x += 3)
      for (float z = -12; z <= 12; z += 3) {
        const Vector3 s = cam->WorldToScreenPoint({x, 0, z});
        const Rgb p = Pixel(int(s.x), int(s.y));
        lo = std::min(lo, p.r + p.g + p.b);
        hi = std::max(hi, p.r + p.g + p.b);
      }
    EXPECT_LE(hi - lo, 6) << "brightness from " << lo << " to " << hi;
    // The sun and the ground go at once, so the next elevation is not lit by two suns or drawn
    // over two planes.
    DestroyImmediate(sun->gameObject());
    for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>()) DestroyImmediate(r->gameObject());
  }
}

// A frame with drawing off costs nothing and leaves the picture as it was.
TEST_F(RenderFixture, DrawingOffSkipsTheWholeFrame) {
  RenderSettings::fog = false;
  MakeCamera({0, 0, -5}, {0, 0, 0}, Color::black());
  auto red = Material::Make("Red", Color::red());
  red->unlit = true;
  MeshRenderer* box = MakeRenderer(MeshFactory::Box(), red, {0, 0, 0});
  Render();
  ASSERT_TRUE(Near(Centre(), {255, 0, 0}));
  renderer->drawing = false;
  // The box is hidden while drawing is off, so any draw would replace the red centre with the
  // background. The last picture staying red shows that not even the clear was run.
  box->gameObject()->SetActive(false);
  Render();
  EXPECT_EQ(renderer->stats().drawCalls, 0);
  EXPECT_TRUE(Near(Centre(), {255, 0, 0})) << "nothing was drawn over the last picture";
  renderer->drawing = true;
  Render();
  EXPECT_FALSE(Near(Centre(), {255, 0, 0})) << "drawing again shows the change";
}

}  // namespace
}  // namespace fl::test
