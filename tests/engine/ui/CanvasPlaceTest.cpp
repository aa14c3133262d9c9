// A canvas keeps its place on the screen while nothing it is projected from has
// changed; after any change the kept place must equal a fresh projection.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/camera/Camera.h"

namespace fl::test {
namespace {

// What a projection decides for a canvas, held as plain values. PlaceOf fills it by position in a
// braced list, so the fields must stay in this order.
struct Place {
  Affine2D world;
  Rect rect;
  bool visible;
  float distance, scale;
};

// Compares floats exactly, with no tolerance, because a kept place and a fresh projection of the
// same inputs must give the same numbers. A field added to Place has to be added here too, or a
// stale value in it would pass. A NaN in a float field makes a place differ even from itself.
bool operator==(const Place& a, const Place& b) {
  return a.world.a == b.world.a && a.world.b == b.world.b && a.world.c == b.world.c && a.world.d == b.world.d &&
         a.world.tx == b.world.tx && a.world.ty == b.world.ty && a.rect.x == b.rect.x && a.rect.y == b.rect.y &&
         a.rect.width == b.rect.width && a.rect.height == b.rect.height && a.visible == b.visible &&
         a.distance == b.distance && a.scale == b.scale;
}

// GoogleTest finds this by its name and argument type when a comparison fails. It prints a
// selection: a difference in b, c, d or in the rect's x and y fails the test without showing in
// the message.
void PrintTo(const Place& p, std::ostream* os) {
  *os << "at (" << p.world.tx << ", " << p.world.ty << ") scale " << p.world.a << " rect " << p.rect.width << " x "
      << p.rect.height << (p.visible ? "" : " hidden") << " distance " << p.distance << " ppu " << p.scale;
}

Place PlaceOf(const Canvas* c) {
  const UIPlacement p = c->RootPlacement();
  return {p.world, p.rect, p.visible, c->cameraDistance(), c->scaleFactor()};
}

// Puts a main camera at z -10 and a world-space label under a parent object, so that camera,
// parent and label can each be changed alone. The label stands at (1, 2, 0): the holder's (1, 0,
// 0) plus its own (0, 2, 0).
class CanvasPlaceTest : public UiTest {
 public:  // the change table reaches in through a reference
  void SetUp() override {
    UiTest::SetUp();
    camGo = GameObject::Create("Camera");
    camGo->SetTag(Camera::kMainCameraTag);
    cam = camGo->AddComponent<Camera>();
    camGo->transform()->SetPosition({0, 2, -10});
    holder = GameObject::Create("Unit");
    holder->transform()->SetPosition({1, 0, 0});
    label = MakeCanvas(0, "Label");
    label->transform()->SetParent(holder->transform(), false);
    label->transform()->SetLocalPosition({0, 2, 0});
    label->renderMode = RenderMode::WorldSpace;
    label->GetComponent<RectTransform>()->SetSizeDelta({200, 60});
  }

  // The same canvas built anew (nothing kept), where `c` is.
  Place Fresh(const Canvas* c) {
    // The twin gets the same parent, so copying the local transform gives it the same world
    // transform. A property that a case changes has to be copied here as well; otherwise the twin
    // keeps its default and the comparison fails for the wrong reason.
    RectTransform* rt = RectTransform::Create("Twin");
    rt->transform()->SetParent(c->transform()->parent(), false);
    rt->transform()->SetLocalPosition(c->transform()->localPosition());
    rt->transform()->SetLocalRotation(c->transform()->localRotation());
    rt->transform()->SetLocalScale(c->transform()->localScale());
    const RectTransform* from = c->GetComponent<RectTransform>();
    rt->SetSizeDelta(from->sizeDelta());
    rt->SetPivot(from->pivot());
    Canvas* twin = rt->gameObject()->AddComponent<Canvas>();
    twin->renderMode = c->renderMode;
    twin->referenceResolution = c->referenceResolution;
    twin->matchWidthOrHeight = c->matchWidthOrHeight;
    twin->worldScaleMode = c->worldScaleMode;
    twin->constantScale = c->constantScale;
    twin->worldUnitsPerCanvasUnit = c->worldUnitsPerCanvasUnit;
    // Place holds values, so it outlives the twin. The twin goes at once, or it would stay in the
    // scene as a second canvas.
    const Place p = PlaceOf(twin);
    DestroyImmediate(rt->gameObject());
    return p;
  }

  GameObject* camGo = nullptr;
  Camera* cam = nullptr;
  GameObject* holder = nullptr;
  Canvas* label = nullptr;
};

TEST_F(CanvasPlaceTest, EveryChangeItIsProjectedFromGivesTheFreshPlace) {
  struct Case {
    const char* what;
    std::function<void(CanvasPlaceTest&)> change;
  };
  const std::vector<Case> cases = {
      {"camera moved",
       [](CanvasPlaceTest& t) {
         t.camGo->transform()->SetPosition({3, 1, -6});
       }},
      {"camera turned", [](CanvasPlaceTest& t) { t.camGo->transform()->SetRotation(Quaternion::Euler(5, 12, 0)); }},
      {"camera parent moved",
       [](CanvasPlaceTest& t) {
         // The last step moves only the rig, taking the camera's world z from -10 to -8 without a
         // call on the camera's own transform.
         GameObject* rig = GameObject::Create("Rig");
         t.camGo->transform()->SetParent(rig->transform(), true);
         rig->transform()->SetPosition({0, 0, 2});
       }},
      {"field of view", [](CanvasPlaceTest& t) { t.cam->fieldOfView = 30; }},
      {"orthographic", [](CanvasPlaceTest& t) { t.cam->orthographic = true; }},
      {"orthographic size",
       [](CanvasPlaceTest& t) {
         t.cam->orthographic = true;
         // Reading the place here gives the canvas an orthographic place to keep, so the size is
         // the only change left to notice. Without the read, the switch to orthographic would
         // force a new projection anyway and hide a missed size change. The other entries that
         // read the place midway work the same way.
         PlaceOf(t.label);
         t.cam->orthographicSize = 9;
       }},
      {"viewport",
       [](CanvasPlaceTest& t) {
         t.cam->rect = {0.5f, 0, 0.5f, 1};
       }},
      {"screen size",
       [](CanvasPlaceTest&) {
         Input::SetScreenSize({960, 540});
       }},
      {"canvas moved",
       [](CanvasPlaceTest& t) {
         t.label->transform()->SetLocalPosition({-2, 1, 4});
       }},
      {"holder moved",
       [](CanvasPlaceTest& t) {
         t.holder->transform()->SetPosition({-3, 0, 5});
       }},
      {"canvas scaled",
       [](CanvasPlaceTest& t) {
         t.label->transform()->SetLocalScale({0.5f, 2, 1});
       }},
      {"rect size",
       [](CanvasPlaceTest& t) {
         t.label->GetComponent<RectTransform>()->SetSizeDelta({80, 300});
       }},
      {"pivot",
       [](CanvasPlaceTest& t) {
         t.label->GetComponent<RectTransform>()->SetPivot({0, 1});
       }},
      {"scale with distance", [](CanvasPlaceTest& t) { t.label->worldScaleMode = WorldScaleMode::ScaleWithDistance; }},
      {"units per canvas unit",
       [](CanvasPlaceTest& t) {
         t.label->worldScaleMode = WorldScaleMode::ScaleWithDistance;
         PlaceOf(t.label);
         t.label->worldUnitsPerCanvasUnit = 0.05f;
       }},
      {"constant scale", [](CanvasPlaceTest& t) { t.label->constantScale = 1.7f; }},
      {"reference resolution",
       [](CanvasPlaceTest& t) {
         t.label->referenceResolution = {720, 1280};
       }},
      {"match",
       [](CanvasPlaceTest& t) {
         // The match value matters only when the width and height ratios differ, which a square
         // reference ensures on a screen that is not square.
         t.label->referenceResolution = {1080, 1080};
         PlaceOf(t.label);
         t.label->matchWidthOrHeight = 1;
       }},
      {"overlay", [](CanvasPlaceTest& t) { t.label->renderMode = RenderMode::ScreenSpaceOverlay; }},
      {"overlay on a new screen",
       [](CanvasPlaceTest& t) {
         t.label->renderMode = RenderMode::ScreenSpaceOverlay;
         PlaceOf(t.label);
         Input::SetScreenSize({1080, 1080});
       }},
      {"behind the camera",
       [](CanvasPlaceTest& t) {
         t.camGo->transform()->SetPosition({0, 2, 30});
       }},
      {"another main camera",
       [](CanvasPlaceTest& t) {
         t.cam->SetEnabled(false);
         GameObject* other = GameObject::Create("Other");
         other->SetTag(Camera::kMainCameraTag);
         other->AddComponent<Camera>()->fieldOfView = 80;
         other->transform()->SetPosition({-4, 3, -8});
       }},
      {"no camera", [](CanvasPlaceTest& t) { DestroyImmediate(t.camGo); }},
      {"a new camera where the old one was",
       [](CanvasPlaceTest& t) {
         DestroyImmediate(t.camGo);
         GameObject* again = GameObject::Create("Camera");
         again->SetTag(Camera::kMainCameraTag);
         again->AddComponent<Camera>();
         // With x at 4 instead of the fixture's 0, a canvas that took this camera for the
         // destroyed one would keep a place that differs from the fresh one.
         again->transform()->SetPosition({4, 2, -10});  // as many moves as the old one had
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // GoogleTest has already run SetUp before the body, so each round tears down first and then
    // builds. The last SetUp is left for GoogleTest's own TearDown, and no change leaks into the
    // next case.
    TearDown();
    SetUp();
    const Place before = PlaceOf(label);
    // Besides checking the start, this ensures the label was projected before the change. A
    // failure ends the whole test, as a wrong start would make the later comparison meaningless.
    ASSERT_EQ(before, Fresh(label));
    c.change(*this);
    const Place after = PlaceOf(label);
    EXPECT_EQ(after, Fresh(label));
    // Guards against an empty pass: if the change had no effect, a stale place would equal the
    // fresh one too.
    EXPECT_FALSE(after == before) << "the change should move or resize the canvas";
  }
}

TEST_F(CanvasPlaceTest, AStillCanvasAndCameraKeepTheirPlace) {
  const Place first = PlaceOf(label);
  EXPECT_TRUE(first.visible);
  EXPECT_GT(first.distance, 0);
  // Frames pass with nothing moved, so the place must come out identical to the last bit, not
  // merely close.
  Step(3);
  EXPECT_EQ(PlaceOf(label), first);
  EXPECT_EQ(PlaceOf(label), Fresh(label));
}

}  // namespace
}  // namespace fl::test
