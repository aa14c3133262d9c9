/*
 * Checks the arithmetic that turns anchors, pivots, offsets, scale and rotation into rectangles,
 * both in canvas units and in screen pixels. Most tests build a small tree under a canvas, set its
 * values and compare GetWorldRect() with numbers worked out by hand. The canvas is 1080x1920 units
 * and the screen starts at 540x960, so a unit is half a pixel until a test switches to 1080x1920,
 * where the two are equal. The world canvas tests add a camera and check how a label is projected,
 * scaled, hidden and ordered against overlay canvases.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/camera/Camera.h"
#include "engine/ui/UILayout.h"

namespace fl::test {
namespace {

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 1e-3f);
  EXPECT_NEAR(r.y, y, 1e-3f);
  EXPECT_NEAR(r.width, w, 1e-3f);
  EXPECT_NEAR(r.height, h, 1e-3f);
}

// The scale is the width ratio to the power 1 - match times the height ratio to the power match.
// For 1080x2400 the ratios are 1 and 1.25, so a match of 0.5 gives the square root of 1.25, about
// 1.118.
TEST(CanvasScaleFactor, BlendsWidthAndHeightInLogSpace) {
  struct Case {
    Vector2 screen;
    float match;
    float expected;
  } cases[] = {
      {{540, 960}, 0.5f, 0.5f},
      {{1080, 1920}, 0.5f, 1.0f},
      {{2160, 3840}, 0.5f, 2.0f},
      {{1920, 1080}, 0.5f, 1.0f},  // landscape: 16/9 wide, 9/16 tall cancel out
      {{1080, 2400}, 0.5f, std::sqrt(1.25f)},
      {{1080, 2400}, 0.0f, 1.0f},   // width only
      {{1080, 2400}, 1.0f, 1.25f},  // height only
  };
  for (const Case& c : cases)
    EXPECT_NEAR(uilayout::ScaleFactor(c.screen, {1080, 1920}, c.match), c.expected, 1e-4f)
        << c.screen.x << "x" << c.screen.y << " match " << c.match;
}

TEST_F(UiTest, TopRightPanelKeepsItsCornerAndScalesWithTheScreen) {
  Canvas* canvas = MakeCanvas();
  RectTransform* panel = MakeRect(canvas, {-20, -20}, {200, 100}, "Panel");
  // The position and size given to MakeRect must survive the new anchors and pivot. With both in
  // the top right corner, -20 is the gap to the screen's edge: at half scale the right edge is at
  // 540 - 10 = 530 and the top at 950.
  panel->SetAnchors({1, 1}, {1, 1});
  panel->SetPivot({1, 1});

  struct Case {
    Vector2 screen;
    float scale;
  } cases[] = {{{540, 960}, 0.5f}, {{1080, 1920}, 1.0f}};
  for (const Case& c : cases) {
    Input::SetScreenSize(c.screen);
    SCOPED_TRACE(c.screen.x);
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f);
    Rect r = panel->GetWorldRect();
    EXPECT_NEAR(r.xMax(), c.screen.x - 20 * c.scale, 1e-3f);
    EXPECT_NEAR(r.yMax(), c.screen.y - 20 * c.scale, 1e-3f);
    EXPECT_NEAR(r.width, 200 * c.scale, 1e-3f);
    EXPECT_NEAR(r.height, 100 * c.scale, 1e-3f);
    // The local rectangle stays in canvas units whatever the screen.
    ExpectRect(panel->rect(), -200, -100, 200, 100);
  }
}

TEST_F(UiTest, StretchAnchorsFollowTheParent) {
  Canvas* canvas = MakeCanvas();
  RectTransform* panel = MakeRect(canvas, {}, {}, "Panel");
  panel->Stretch(10, 20, 30, 40);  // canvas units; the screen is at half scale
  // The arguments run left, bottom, right, top. Halved to pixels they are 5, 10, 15 and 20, which
  // leaves a rectangle of 520 x 930.
  ExpectRect(panel->GetWorldRect(), 5, 10, 540 - 5 - 15, 960 - 10 - 20);
  ExpectRect(panel->rect(), -(1080 - 40) / 2.0f, -(1920 - 60) / 2.0f, 1080 - 40, 1920 - 60);

  // The left half of the panel, whatever the panel's size.
  RectTransform* half = MakeRect(panel, {}, {}, "Half");
  // The anchors are fractions of the parent's rectangle, not of the screen: half of the panel's
  // 520 pixels is 260, starting at the panel's own left edge.
  half->SetAnchors({0, 0}, {0.5f, 1});
  half->SetSizeDelta({0, 0});
  ExpectRect(half->GetWorldRect(), 5, 10, (540 - 20) / 2.0f, 960 - 30);

  Input::SetScreenSize({1080, 1920});
  // Nothing but the screen was touched, so the new size has to come down through both parents.
  ExpectRect(half->GetWorldRect(), 10, 20, (1080 - 40) / 2.0f, 1920 - 60);
}

TEST_F(UiTest, OffsetHelpersMoveOneEdgeOnly) {
  Canvas* canvas = MakeCanvas();
  Input::SetScreenSize({1080, 1920});
  RectTransform* rt = MakeRect(canvas, {0, 0}, {0, 0});
  rt->SetAnchors({0, 0}, {1, 1});
  // An off-centre pivot brings out mistakes a centred one could hide, since the two offsets have
  // to hold whatever the pivot is.
  rt->SetPivot({0.25f, 0.75f});
  rt->SetOffsetMin({100, 200});
  rt->SetOffsetMax({-50, -10});
  EXPECT_EQ(rt->offsetMin(), Vector2(100, 200));
  EXPECT_EQ(rt->offsetMax(), Vector2(-50, -10));
  ExpectRect(rt->GetWorldRect(), 100, 200, 1080 - 150, 1920 - 210);

  // Moving the top-right edge leaves the bottom-left where it was.
  rt->SetOffsetMax({0, 0});
  ExpectRect(rt->GetWorldRect(), 100, 200, 980, 1720);
}

TEST_F(UiTest, SetSizeWithCurrentAnchorsAccountsForTheAnchorSpread) {
  Canvas* canvas = MakeCanvas();
  RectTransform* rt = MakeRect(canvas, {}, {});
  rt->SetAnchors({0, 0}, {0.5f, 1});
  rt->SetSizeWithCurrentAnchors(RectAxis::Horizontal, 300);
  rt->SetSizeWithCurrentAnchors(RectAxis::Vertical, 400);
  EXPECT_NEAR(rt->rect().width, 300, 1e-3f);
  EXPECT_NEAR(rt->rect().height, 400, 1e-3f);
  // The width is the anchor spread plus sizeDelta, so 540 - 240 = 300. Vertically the anchors span
  // the whole canvas, hence 1920 - 1520 = 400.
  EXPECT_NEAR(rt->sizeDelta().x, 300 - 540, 1e-3f);  // half the 1080-unit canvas
  EXPECT_NEAR(rt->sizeDelta().y, 400 - 1920, 1e-3f);
}

TEST_F(UiTest, LocalScaleAppliesAroundThePivotToTheWholeSubtree) {
  Canvas* canvas = MakeCanvas();
  Input::SetScreenSize({1080, 1920});
  RectTransform* button = MakeRect(canvas, {100, 0}, {200, 100});
  RectTransform* label = MakeRect(button, {}, {});
  label->Stretch();
  Vector2 centre = button->GetWorldRect().center();

  button->transform()->SetLocalScale({1.5f, 1.5f, 1});
  // The button is centred at (640, 960) and grows from 200x100 to 300x150 around that point. The
  // stretched label has no scale of its own and must come out the same.
  ExpectRect(button->GetWorldRect(), centre.x - 150, centre.y - 75, 300, 150);
  ExpectRect(label->GetWorldRect(), centre.x - 150, centre.y - 75, 300, 150);
  // rect() is the unscaled local rectangle.
  ExpectRect(button->rect(), -100, -50, 200, 100);

  // A pivot in the corner keeps that corner in place.
  button->transform()->SetLocalScale(Vector3::one());
  button->SetPivot({0, 0});
  // Taken after the pivot change, which itself shifts the rectangle because the anchored position
  // now refers to the corner.
  Rect before = button->GetWorldRect();
  button->transform()->SetLocalScale({2, 2, 1});
  ExpectRect(button->GetWorldRect(), before.x, before.y, 400, 200);
}

TEST_F(UiTest, ZRotationTurnsTheRectangleAndHitTestFollows) {
  Canvas* canvas = MakeCanvas();
  Input::SetScreenSize({1080, 1920});
  RectTransform* bar = MakeRect(canvas, {}, {400, 40});
  bar->transform()->SetLocalEulerAngles({0, 0, 90});
  // The world rectangle is the upright box around the turned bar, so width and height trade
  // places: 40 x 400 around (540, 960).
  ExpectRect(bar->GetWorldRect(), 540 - 20, 960 - 200, 40, 400);
  EXPECT_TRUE(bar->ContainsScreenPoint({540, 960 + 150}));
  // This point would lie inside the bar if it had not been turned, so a hit test that ignored the
  // rotation would fail here.
  EXPECT_FALSE(bar->ContainsScreenPoint({540 + 150, 960}));
}

TEST_F(UiTest, ObjectsOutsideAnyCanvasAreLaidOutOnTheScreenAtScaleOne) {
  RectTransform* rt = RectTransform::Create("Loose");
  rt->SetAnchors({0, 0}, {0, 0});
  rt->SetPivot({0, 0});
  rt->SetAnchoredPosition({10, 20});
  rt->SetSizeDelta({30, 40});
  // The screen is still 540x960, where a canvas would halve these numbers; without one they are
  // plain pixels.
  ExpectRect(rt->GetWorldRect(), 10, 20, 30, 40);
  EXPECT_EQ(rt->rootCanvas(), nullptr);
}

class WorldCanvasTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    GameObject* camGo = GameObject::Create("Camera");
    camGo->SetTag("MainCamera");
    camera = camGo->AddComponent<Camera>();
    canvas = MakeCanvas(0, "Label");
    canvas->renderMode = RenderMode::WorldSpace;
    canvas->GetComponent<RectTransform>()->SetSizeDelta({200, 50});
    image = MakeImage(canvas, {}, {});
    // Fills the canvas, so measuring the image measures the label as a whole.
    image->GetComponent<RectTransform>()->Stretch();
  }
  Camera* camera = nullptr;
  Canvas* canvas = nullptr;
  Image* image = nullptr;
};

TEST_F(WorldCanvasTest, FollowsItsObjectOnTheScreenAtAConstantPixelSize) {
  canvas->transform()->SetPosition({0, 0, 10});
  Rect r = image->GetComponent<RectTransform>()->GetWorldRect();
  EXPECT_NEAR(r.center().x, 270, 0.5f);
  EXPECT_NEAR(r.center().y, 480, 0.5f);
  EXPECT_NEAR(r.width, 100, 1e-3f);  // 200 canvas units at the screen's 0.5 scale
  canvas->transform()->SetPosition({0, 0, 40});
  // Four times as far away, yet the width in pixels must not change.
  EXPECT_NEAR(image->GetComponent<RectTransform>()->GetWorldRect().width, 100, 1e-3f);
  EXPECT_EQ(UISystem::Get().Raycast({270, 480}), image->gameObject());
}

TEST_F(WorldCanvasTest, ScaleWithDistanceShrinksFartherLabels) {
  canvas->worldScaleMode = WorldScaleMode::ScaleWithDistance;
  canvas->transform()->SetPosition({0, 0, 10});
  float near = canvas->scaleFactor();
  canvas->transform()->SetPosition({0, 0, 20});
  float far = canvas->scaleFactor();
  EXPECT_GT(near, 0);
  // Twice the distance should give half the scale; the tolerance is one percent of the nearer
  // value.
  EXPECT_NEAR(far, near / 2, near * 0.01f);
  EXPECT_NEAR(image->GetComponent<RectTransform>()->GetWorldRect().width, 200 * far, 1e-2f);
}

TEST_F(WorldCanvasTest, HiddenBehindTheCameraAndWithoutOne) {
  canvas->transform()->SetPosition({0, 0, -10});
  EXPECT_FALSE(canvas->RootPlacement().visible);
  EXPECT_TRUE(Build().vertices.empty());
  EXPECT_EQ(UISystem::Get().Raycast({270, 480}), nullptr);

  canvas->transform()->SetPosition({0, 0, 10});
  // Shows that the label is drawn in front of the camera, so the empty list after the camera is
  // switched off can be put down to the missing camera.
  EXPECT_FALSE(Build().vertices.empty());
  camera->gameObject()->SetActive(false);
  EXPECT_TRUE(Build().vertices.empty());
}

TEST_F(WorldCanvasTest, OverlayCanvasesDrawAboveWorldLabelsWhateverTheirOrder) {
  canvas->transform()->SetPosition({0, 0, 10});
  canvas->sortingOrder = 10;
  Canvas* hud = MakeCanvas(0, "Hud");
  Image* panel = MakeImage(hud, {}, {400, 400});
  // Both canvases cover the centre of the screen, and the world label has the higher sortingOrder,
  // 10 against 0. The overlay must win all the same, so order counts after the kind of canvas.
  EXPECT_EQ(UISystem::Get().Raycast({270, 480}), panel->gameObject());
}

}  // namespace
}  // namespace fl::test
