/*
 * Checks the 2D draw list that the UI produces, by building small canvases and measuring the
 * geometry that comes out. Each test changes a component, calls Build and reads vertices, colours
 * or commands from the list it returns. Build replaces the previous content, so a test finishes
 * with one list before asking for the next. Sizes are given in canvas units but vertices are in
 * screen pixels; outside FillTest the scale is one half, so 200 units cover 100 pixels.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/SpriteAtlas.h"

namespace fl::test {
namespace {

// Area of the triangles of a draw list (pixels squared).
float Area(const DrawList2D& list) {
  // Half the absolute cross product of two edges is a triangle's area, so winding does not matter.
  // Overlapping triangles count twice, which lets a match with the rectangle's area also rule out
  // overlaps. An empty list gives 0.
  float area = 0;
  for (size_t i = 0; i + 2 < list.indices.size(); i += 3) {
    Vector2 a = list.vertices[list.indices[i]].position, b = list.vertices[list.indices[i + 1]].position,
            c = list.vertices[list.indices[i + 2]].position;
    area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
  }
  return area;
}

// Colours of the quads in draw order, one entry per quad.
std::vector<Color> QuadColors(const DrawList2D& list) {
  std::vector<Color> out;
  // Takes the first of every four vertices, so it is valid only for lists made of quads, not for a
  // radial fan.
  for (size_t i = 0; i < list.vertices.size(); i += 4) out.push_back(list.vertices[i].color);
  return out;
}

// Uses a 1080 by 1920 screen, where one canvas unit is one pixel, so that expected areas can be
// written straight from the sizes.
class FillTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Input::SetScreenSize({1080, 1920});
    image = MakeImage(MakeCanvas(), {}, {400, 200});
    image->type = ImageType::Filled;
    // A copy taken once: a test that resizes the image has to read it again, as the radial test
    // does.
    rect = image->GetComponent<RectTransform>()->GetWorldRect();
  }
  Image* image = nullptr;
  Rect rect;
};

TEST_F(FillTest, HorizontalAndVerticalFillsCoverTheirShare) {
  struct Case {
    FillMethod method;
    int origin;
    float amount;
  } cases[] = {
      {FillMethod::Horizontal, Image::kOriginLeft, 0.25f}, {FillMethod::Horizontal, Image::kOriginRight, 0.6f},
      {FillMethod::Vertical, Image::kOriginBottom, 0.5f},  {FillMethod::Vertical, Image::kOriginTop, 0.1f},
      {FillMethod::Horizontal, Image::kOriginLeft, 1.0f},  {FillMethod::Horizontal, Image::kOriginLeft, 1.7f},
  };
  for (const Case& c : cases) {
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->fillAmount = c.amount;
    const DrawList2D& list = Build();
    SCOPED_TRACE(c.amount);
    ASSERT_EQ(list.vertices.size(), 4u);
    // The image is 400 by 200, so an amount of 0.25 must cover 20000 square pixels. The 1.7 case
    // is held to the full 80000, since amounts above 1 count as 1.
    EXPECT_NEAR(Area(list), rect.width * rect.height * std::min(c.amount, 1.0f), 1.0f);
    // The filled part starts at the origin edge.
    const Vector2 lo = list.vertices[0].position, hi = list.vertices[2].position;
    // Vertex 0 is the low corner and vertex 2 the high one. A fill from the left or bottom must
    // therefore start at the low edge, while one from the right or top must end at the high edge:
    // 0.6 from the right spans 240 pixels up to xMax.
    if (c.method == FillMethod::Horizontal) {
      bool left = c.origin == Image::kOriginLeft;
      EXPECT_NEAR(left ? lo.x : hi.x, left ? rect.xMin() : rect.xMax(), 1e-3f);
    } else {
      bool bottom = c.origin == Image::kOriginBottom;
      EXPECT_NEAR(bottom ? lo.y : hi.y, bottom ? rect.yMin() : rect.yMax(), 1e-3f);
    }
  }
  // Zero and negative amounts must give no vertices at all, not a quad without area.
  image->fillAmount = 0;
  EXPECT_TRUE(Build().vertices.empty());
  image->fillAmount = -0.5f;
  EXPECT_TRUE(Build().vertices.empty());
}

TEST_F(FillTest, RadialFillSweepsItsShareOfTheCircle) {
  image->fillMethod = FillMethod::Radial360;
  image->fillOrigin = Image::kRadialBottom;
  image->GetComponent<RectTransform>()->SetSizeDelta({300, 300});
  rect = image->GetComponent<RectTransform>()->GetWorldRect();
  const Vector2 c = rect.center();

  image->fillAmount = 0;
  EXPECT_TRUE(Build().vertices.empty());

  float lastArea = 0;
  // The amounts must stay in rising order, because each area is compared with the one before. A
  // full turn is left out: its sweep would wrap round to 0, so it is checked by area alone below.
  for (float amount : {0.05f, 0.125f, 0.3f, 0.5f, 0.6f, 0.9f}) {
    image->fillAmount = amount;
    const DrawList2D& list = Build();
    SCOPED_TRACE(amount);
    ASSERT_GE(list.vertices.size(), 3u);
    EXPECT_EQ(list.vertices[0].position, c);  // fan around the centre
    // Starts straight down; the last edge is `amount` of a turn clockwise from it.
    Vector2 first = list.vertices[1].position - c, last = list.vertices.back().position - c;
    EXPECT_NEAR(std::atan2(first.y, first.x) * Mathf::Rad2Deg, -90, 1e-3f);
    // Turns the last edge's angle into degrees clockwise from straight down. For 0.125 the edge
    // points to -135, and -90 + 135 + 720 = 765, which leaves 45, an eighth of a turn. The 720
    // keeps the sum positive, because fmod keeps the sign of its first argument.
    float swept = std::fmod(-90 - std::atan2(last.y, last.x) * Mathf::Rad2Deg + 720, 360);
    EXPECT_NEAR(swept, amount * 360, 1e-2f);
    float area = Area(list);
    EXPECT_GT(area, lastArea);
    lastArea = area;
  }
  image->fillAmount = 0.5f;
  EXPECT_NEAR(Area(Build()), 300 * 300 / 2.0f, 1.0f);  // a square is halved through its centre
  image->fillAmount = 1;
  EXPECT_NEAR(Area(Build()), 300 * 300, 1.0f);
}

TEST_F(UiTest, SlicedImagesKeepTheirBordersAtScreenScale) {
  Image* panel = MakeImage(MakeCanvas(), {}, {600, 400});
  panel->sprite = UISprites::Get("panel");
  ASSERT_NE(panel->sprite, nullptr);
  panel->type = ImageType::Sliced;
  DrawList2D& list = Build();
  // Nine patches of four vertices each: four corners, four edges and the centre. Dropping the
  // centre below leaves eight.
  ASSERT_EQ(list.vertices.size(), 9u * 4);
  // The 28-unit corner is 14 pixels at half scale.
  Rect r = panel->GetComponent<RectTransform>()->GetWorldRect();
  EXPECT_NEAR(list.vertices[1].position.x - list.vertices[0].position.x, 14, 1e-3f);
  EXPECT_NEAR(Area(list), r.width * r.height, 1.0f);
  EXPECT_EQ(list.commands[0].texture, &UISprites::Texture());

  panel->fillCenter = false;
  EXPECT_EQ(Build().vertices.size(), 8u * 4);

  // Smaller than its borders: they shrink and still tile the rectangle.
  panel->fillCenter = true;
  panel->GetComponent<RectTransform>()->SetSizeDelta({30, 30});
  // 30 units are 15 pixels, less than the 28 that two 14-pixel corners need. Patches that kept
  // their size would overlap and push the summed area above 225.
  EXPECT_NEAR(Area(Build()), 15 * 15, 0.5f);
}

TEST_F(UiTest, DrawOrderFollowsTheHierarchy) {
  Canvas* canvas = MakeCanvas();
  const Color a = Color::red(), a1 = Color::yellow(), b = Color::blue();
  Image* imgA = MakeImage(canvas, {}, {100, 100}, a, "A");
  MakeImage(imgA, {}, {50, 50}, a1, "A1");
  MakeImage(canvas, {}, {100, 100}, b, "B");
  EXPECT_EQ(QuadColors(Build()), (std::vector<Color>{a, a1, b}));

  // A child is drawn right after its parent, so moving A to the end takes A1 along with it.
  imgA->transform()->SetAsLastSibling();
  EXPECT_EQ(QuadColors(Build()), (std::vector<Color>{b, a, a1}));

  // Hidden subtrees and disabled graphics are not drawn.
  imgA->SetEnabled(false);
  // Disabling the component removes only A's own quad. Its object is still active, so A1 is drawn
  // until the object itself is deactivated.
  EXPECT_EQ(QuadColors(Build()), (std::vector<Color>{b, a1}));
  imgA->gameObject()->SetActive(false);
  EXPECT_EQ(QuadColors(Build()), (std::vector<Color>{b}));
}

TEST_F(UiTest, CanvasesDrawBySortingOrderThenCreation) {
  // Created first but with the highest order, so creation order alone would give a different
  // result. The two canvases with order 1 show the tie: the earlier one draws first.
  Canvas* late = MakeCanvas(2, "Late");
  Canvas* early = MakeCanvas(1, "Early");
  Canvas* sameAsEarly = MakeCanvas(1, "SameAsEarly");
  MakeImage(late, {}, {10, 10}, Color::red());
  MakeImage(early, {}, {10, 10}, Color::green());
  MakeImage(sameAsEarly, {}, {10, 10}, Color::blue());
  EXPECT_EQ(QuadColors(Build()), (std::vector<Color>{Color::green(), Color::blue(), Color::red()}));

  // A canvas inside another canvas's tree is drawn as part of it.
  sameAsEarly->transform()->SetParent(late->transform(), false);
  // Once nested, the canvas's own order of 1 no longer places it. It draws after the red image
  // because it joined the parent as a later child.
  EXPECT_EQ(QuadColors(Build()), (std::vector<Color>{Color::green(), Color::red(), Color::blue()}));
}

TEST_F(UiTest, CanvasGroupAlphaMultipliesAndZeroSkipsDrawing) {
  Canvas* canvas = MakeCanvas();
  RectTransform* panel = MakeRect(canvas, {}, {200, 200});
  CanvasGroup* outer = panel->gameObject()->AddComponent<CanvasGroup>();
  Image* img = MakeImage(panel, {}, {100, 100}, Color(1, 1, 1, 0.8f));
  CanvasGroup* inner = img->gameObject()->AddComponent<CanvasGroup>();
  outer->SetAlpha(0.5f);
  inner->SetAlpha(0.5f);
  // Both groups and the image's own alpha multiply: 0.8 * 0.5 * 0.5 = 0.2. Ignoring parent groups
  // drops the outer factor and gives 0.4.
  EXPECT_NEAR(Build().vertices[0].color.a, 0.8f * 0.25f, 1e-5f);
  inner->SetIgnoreParentGroups(true);
  EXPECT_NEAR(Build().vertices[0].color.a, 0.8f * 0.5f, 1e-5f);
  inner->SetAlpha(0);
  EXPECT_TRUE(Build().vertices.empty());
  // Still hit: a transparent group keeps blocking unless told not to.
  EXPECT_EQ(UISystem::Get().Raycast(Center(img)), img->gameObject());
}

TEST_F(UiTest, RectMaskClipsDrawingAndHits) {
  Canvas* canvas = MakeCanvas();
  Image* viewport = MakeImage(canvas, {}, {200, 200}, Color::grey(), "Viewport");
  viewport->gameObject()->AddComponent<RectMask2D>();
  Image* content = MakeImage(viewport, {150, 0}, {200, 200}, Color::red(), "Content");
  Rect clip = viewport->GetComponent<RectTransform>()->GetWorldRect();

  DrawList2D& list = Build();
  // The mask's image and its content need different clips, so they cannot share a command. In a
  // clip, z is the width, and a width of 0 means no clipping.
  ASSERT_EQ(list.commands.size(), 2u);
  EXPECT_EQ(list.commands[0].clip.z, 0);  // the mask's own image is not clipped
  EXPECT_NEAR(list.commands[1].clip.x, clip.x, 1e-3f);
  EXPECT_NEAR(list.commands[1].clip.z, clip.width, 1e-3f);

  Rect c = content->GetComponent<RectTransform>()->GetWorldRect();
  // Measured from the mask's centre in pixels, the mask spans -50 to 50 and the content 25 to 125.
  // The first point, at 45, lies in both; the second, at 120, lies in the content only and must
  // hit nothing.
  Vector2 insideBoth{clip.xMax() - 5, clip.center().y}, outsideMask{c.xMax() - 5, c.center().y};
  EXPECT_EQ(UISystem::Get().Raycast(insideBoth), content->gameObject());
  EXPECT_EQ(UISystem::Get().Raycast(outsideMask), nullptr);

  // Moved fully out of the mask: nothing to draw.
  content->GetComponent<RectTransform>()->SetAnchoredPosition({400, 0});
  // An offset of 400 units puts the content's left edge 150 pixels from the mask's centre, past
  // the mask's edge at 50, so its quad is left out altogether.
  EXPECT_EQ(QuadColors(Build()), (std::vector<Color>{Color::grey()}));
}

TEST_F(UiTest, PreserveAspectCentresTheSprite) {
  Image* icon = MakeImage(MakeCanvas(), {}, {400, 200});
  icon->sprite = UISprites::Get("icon_close");  // square
  icon->preserveAspect = true;
  DrawList2D& list = Build();
  Rect r = icon->GetComponent<RectTransform>()->GetWorldRect();
  // A square sprite in a 400 by 200 rectangle is limited by the height, so the drawn width must
  // equal the height and the spare width is split evenly on both sides.
  EXPECT_NEAR(list.vertices[2].position.x - list.vertices[0].position.x, r.height, 1e-3f);
  EXPECT_NEAR((list.vertices[0].position.x + list.vertices[2].position.x) / 2, r.center().x, 1e-3f);
  icon->SetNativeSize();
  // The native size is set in canvas units, so the screen scale does not enter into it.
  EXPECT_EQ(icon->GetComponent<RectTransform>()->sizeDelta(), Vector2(96, 96));
}

TEST_F(UiTest, FrameListIsLeftAloneWithoutARendererAndRebuiltOnRequest) {
  MakeImage(MakeCanvas(), {}, {100, 100});
  FrameDrawList2D().Clear();
  Step();
  // Stepping a frame does not fill the list here; only the explicit Build does.
  EXPECT_TRUE(FrameDrawList2D().vertices.empty()) << "headless frames build no list";
  EXPECT_EQ(Build().vertices.size(), 4u);
  EXPECT_EQ(Build().vertices.size(), 4u);  // rebuilt, not appended
}

}  // namespace
}  // namespace fl::test
