// Which meshes share a draw and in what order they reach the screen: blended
// meshes merged only where no other one lies between them on screen, copies of a
// mesh batched as one, shadow maps reused frame after frame, the sky behind
// everything, invisible 2D triangles left out.
#include "RenderFixture.h"
#include "engine/render/DrawList2D.h"

namespace fl::test {
namespace {

const Color kBackground = Color::Hex(0x203040);

std::shared_ptr<Material> Glass(const char* name, Color c) {
  auto m = Material::Make(name, c);
  m->transparent = true;
  m->unlit = true;
  return m;
}

// Three flat glass cards stacked toward an overhead camera: far and near share a
// shape, the middle one is another shape. `middleX` moves the middle card aside.
struct GlassStack {
  MeshRenderer* far;
  MeshRenderer* middle;
  MeshRenderer* near;
};

class DrawOrder : public RenderFixture {
 protected:
  GlassStack Stack(float middleX) {
    RenderSettings::fog = false;
    MakeCamera({0, 20, 0.01f}, {0, 0, 0}, kBackground);
    auto card = MeshFactory::Box({4, 0.1f, 4});
    auto other = MeshFactory::Sphere(2.0f, 12, 8);  // another shape: its own batch key
    GlassStack g;
    g.far = MakeRenderer(card, Glass("Red", Color(1, 0, 0, 0.6f)), {0, 1, 0});
    g.middle = MakeRenderer(other, Glass("Green", Color(0, 1, 0, 0.6f)), {middleX, 3, 0});
    g.near = MakeRenderer(card, Glass("Blue", Color(0, 0, 1, 0.6f)), {0, 5, 0});
    return g;
  }
};

TEST_F(DrawOrder, BlendedMeshesKeepBackToFrontOrderWhereTheyOverlap) {
  Stack(0);
  Render();
  EXPECT_EQ(renderer->stats().transparentDrawCalls, 3) << "the sphere lies between the cards";
  // Blue over green over red: blue is strongest, green still over red.
  const Rgb c = Centre();
  EXPECT_GT(c.b, c.g) << c;
  EXPECT_GT(c.g, c.r) << c;
}

TEST_F(DrawOrder, BlendedMeshesWithNothingBetweenThemOnScreenShareADraw) {
  GlassStack g = Stack(6);  // the sphere beside the cards, still in view
  Render();
  EXPECT_EQ(renderer->stats().transparentDrawCalls, 2);
  const Rgb c = Centre();
  EXPECT_GT(c.b, c.r) << "the near card still blends over the far one: " << c;
  EXPECT_LT(c.g, 20) << c;

  // Moving the sphere back over the cards splits the draw again.
  g.middle->transform()->SetPosition({0, 3, 0});
  Render();
  EXPECT_EQ(renderer->stats().transparentDrawCalls, 3);
  EXPECT_GT(Centre().g, Centre().r);
}

TEST_F(DrawOrder, CopiesOfAMeshBatchAndColourVariantsShareOnlyTheShadow) {
  MakeCamera({0, 12, -10}, {0, 0, 0});
  MakeSun({70, 0, 0});
  MakeRenderer(MeshFactory::Plane(40, 40), Material::Make("Ground", Color::grey()), {0, 0, 0})->castShadows = false;
  auto soldier = MeshFactory::Cylinder(0.4f, 1.5f, 10);
  auto copy = std::make_shared<Mesh>(*soldier);
  auto recoloured = std::make_shared<Mesh>(*soldier);
  recoloured->colors.assign(recoloured->positions.size(), Color::red());
  recoloured->MarkChanged();
  auto mat = Material::Make("Uniform", Color::white());
  MakeRenderer(soldier, mat, {-2, 0.75f, 0});
  MakeRenderer(copy, mat, {0, 0.75f, 0});
  MakeRenderer(recoloured, mat, {2, 0.75f, 0});
  Render();
  const RenderStats& st = renderer->stats();
  EXPECT_EQ(st.opaqueDrawCalls, 3) << "ground, the original with its copy, the red one";
  EXPECT_EQ(st.shadowDrawCalls, 1) << "all three cast the same outline";
  EXPECT_EQ(st.shadowInstances, 3);

  // Editing the copy's outline takes it out of both batches.
  copy->positions[0].y += 0.5f;
  copy->MarkChanged();
  Render();
  EXPECT_EQ(renderer->stats().shadowDrawCalls, 2);
}

TEST_F(DrawOrder, ShadowsStayPutOverManyFrames) {
  RenderSettings::fog = false;
  Camera* cam = MakeCamera({0, 14, -10}, {0, 0, 0});
  MakeSun({89.0f, 0, 0});
  MakeRenderer(MeshFactory::Plane(40, 40), Material::Make("Ground", Color::Hex(0xE9D8A6)), {0, 0, 0})->castShadows =
      false;
  MeshRenderer* roof = MakeRenderer(MeshFactory::Box({2, 0.5f, 2}), Material::Make("Roof", Color::grey()), {-4, 4, 0});
  auto ground = [&](float x) {
    const Vector3 s = cam->WorldToScreenPoint({x, 0, 0});
    const Rgb c = Pixel(int(s.x), int(s.y));
    return c.r + c.g + c.b;
  };
  // More frames than there are shadow maps, the caster moving between them: each
  // frame's shadow lies under the caster of that frame.
  for (int frame = 0; frame < 7; ++frame) {
    const float x = frame % 2 ? 4.0f : -4.0f;
    roof->transform()->SetPosition({x, 4, 0});
    Render();
    EXPECT_LT(ground(x), ground(0) * 8 / 10) << "frame " << frame;
    EXPECT_GT(ground(-x), ground(0) * 95 / 100) << "frame " << frame << ": no shadow left where it was";
  }
}

TEST_F(DrawOrder, SkyShowsOnlyWhereNothingCoversIt) {
  RenderSettings::fog = false;
  Camera* cam = MakeCamera({0, 2, -8}, {0, 2, 0});
  cam->clearFlags = CameraClearFlags::Skybox;
  RenderSettings::skyColor = Color::Hex(0x2050F0);
  RenderSettings::fogColor = Color::Hex(0xF0F0F0);
  auto wall = Material::Make("Wall", Color::Hex(0xE5483B));
  wall->unlit = true;
  MakeRenderer(MeshFactory::Box({3, 3, 1}), wall, {0, 2, 0});
  Render();
  EXPECT_EQ(renderer->stats().skyDrawCalls, 1);
  EXPECT_TRUE(Near(Centre(), ToRgb(wall->color))) << "the sky is not drawn over the wall: " << Centre();
  const Rgb top = Pixel(image.width / 2, image.height - 3);
  EXPECT_GT(top.b, top.r) << "sky above the wall: " << top;
}

TEST_F(DrawOrder, FullyTransparent2DTrianglesAreLeftOutAndChangeNothing) {
  RenderSettings::fog = false;
  MakeCamera({0, 0, -5}, {0, 0, 0}, kBackground);
  DrawList2D& list = FrameDrawList2D();
  list.Clear();
  list.AddQuad({0, 0}, {540, 960}, {0, 0, 1, 1}, Color(1, 1, 1, 0), nullptr);  // a hidden panel
  list.AddQuad({10, 10}, {50, 50}, {0, 0, 1, 1}, Color(1, 1, 1, 0.01f), nullptr);
  Render();
  EXPECT_EQ(renderer->stats().quads2D, 1) << "only the faint quad is drawn";
  EXPECT_EQ(renderer->stats().drawCalls2D, 1);
  EXPECT_TRUE(Near(Centre(), ToRgb(kBackground), 0)) << Centre();

  list.AddQuad({0, 0}, {540, 960}, {0, 0, 1, 1}, Color(1, 1, 1, 0), nullptr);
  Render();
  EXPECT_EQ(renderer->stats().drawCalls2D, 0) << "nothing visible: no draw";
  EXPECT_TRUE(Near(Centre(), ToRgb(kBackground), 0));
}

}  // namespace
}  // namespace fl::test
