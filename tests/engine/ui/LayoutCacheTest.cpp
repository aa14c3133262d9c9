/*
 * Checks that the UI system's kept layout matches one computed from scratch, and that it is
 * recomputed only when something that affects it changed. Most tests share one pattern: lay out
 * once to fill the cache, read the layoutPasses() counter, change something, lay out again, then
 * compare the counter and the result with a forced layout. The counter has to be read before the
 * forced layout, which adds passes of its own. Later tests run the same cache through raycasts,
 * pointer events and whole frames, where a stale layout would show up as a wrong hit target. The
 * last test applies the same idea to the quads of a text, counted by quadBuilds().
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/camera/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"

namespace fl::test {
namespace {

// What a layout says about one graphic, comparable between layouts.
struct Placed {
  const Graphic* graphic;
  Affine2D world;
  Rect rect, clip;
  bool clipped;
  float alpha;
  bool blocks;
};

// Floats are compared exactly, with no tolerance: a kept layout has to give the very numbers a new
// one gives. The clip rectangle counts only when the graphic is clipped, so leftover values in an
// unused clip cannot make two layouts differ. Testing a.clipped alone is enough there, because the
// flags were found equal just before.
bool operator==(const Placed& a, const Placed& b) {
  return a.graphic == b.graphic && a.world.a == b.world.a && a.world.b == b.world.b && a.world.c == b.world.c &&
         a.world.d == b.world.d && a.world.tx == b.world.tx && a.world.ty == b.world.ty && a.rect.x == b.rect.x &&
         a.rect.y == b.rect.y && a.rect.width == b.rect.width && a.rect.height == b.rect.height &&
         a.clipped == b.clipped &&
         (!a.clipped || (a.clip.x == b.clip.x && a.clip.y == b.clip.y && a.clip.width == b.clip.width &&
                         a.clip.height == b.clip.height)) &&
         a.alpha == b.alpha && a.blocks == b.blocks;
}

// GoogleTest finds this overload by argument type and calls it when a comparison fails. It follows
// the graphic pointer, so the graphics in a snapshot must still be alive when the comparison runs.
void PrintTo(const Placed& p, std::ostream* os) {
  *os << p.graphic->gameObject()->name() << " at (" << p.world.tx << ", " << p.world.ty << ") rect " << p.rect.width
      << " x " << p.rect.height << " alpha " << p.alpha << (p.clipped ? " clipped" : "");
}

// Copies the values out of the elements, so a snapshot keeps its numbers while later calls to
// Layout() go on working.
std::vector<Placed> Snapshot(const std::vector<UISystem::Element>& elements) {
  std::vector<Placed> out;
  for (const auto& e : elements)
    out.push_back({e.graphic, e.placement.world, e.placement.rect, e.clip, e.clipped, e.alpha, e.blocksRaycasts});
  return out;
}

class LayoutCacheTest : public UiTest {
 protected:
  // The base set-up must run before the scene is built. Panel and Other hang directly from the
  // canvas, Icon and Label sit inside Panel, so a change to Panel should reach three graphics and
  // leave Other alone.
  void SetUp() override {
    UiTest::SetUp();
    canvas = MakeCanvas(0, "Hud");
    panel = MakeRect(canvas, {0, 200}, {600, 400}, "Panel");
    panelImage = panel->gameObject()->AddComponent<Image>();
    icon = MakeImage(panel, {-150, 0}, {100, 100}, Color::white(), "Icon");
    label = MakeRect(panel, {100, 0}, {300, 80}, "Label")->gameObject()->AddComponent<Text>();
    label->text = "Gold 20";
    other = MakeImage(canvas, {0, -500}, {200, 200}, Color::white(), "Other");
  }

  UISystem& ui() { return UISystem::Get(); }

  // The layout from scratch, for comparing with the kept one.
  std::vector<Placed> Fresh() {
    // Reporting a structure change makes the next Layout() discard what it kept. Take the snapshot
    // of the kept layout and read the pass counter before calling this, or there is nothing left
    // to compare.
    UISystem::MarkStructureChanged();
    return Snapshot(ui().Layout());
  }

  Canvas* canvas = nullptr;
  RectTransform* panel = nullptr;
  Image* panelImage = nullptr;
  Image* icon = nullptr;
  Text* label = nullptr;
  Image* other = nullptr;
};

TEST_F(LayoutCacheTest, EveryChangeThatMovesOrShowsAGraphicIsLaidOutAgain) {
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  // The lambdas capture the fixture and not the objects, so they look up panel, icon and the
  // others when they run. That matters because the loop below rebuilds the scene for each case,
  // after this table was made.
  const Case cases[] = {
      {"anchored position",
       [this] {
         panel->SetAnchoredPosition(panel->anchoredPosition() + Vector2{40, 0});
       }},
      {"size",
       [this] {
         panel->SetSizeDelta({panel->sizeDelta().x, 500});
       }},
      {"anchors",
       [this] {
         panel->SetAnchors({0, 0}, {1, 0.5f});
       }},
      {"pivot",
       [this] {
         icon->rectTransform()->SetPivot({0, 1});
       }},
      {"scale",
       [this] {
         panel->transform()->SetLocalScale({1.5f, 1.5f, 1});
       }},
      {"rotation", [this] { icon->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 30)); }},
      {"world rotation", [this] { icon->transform()->SetRotation(Quaternion::Euler(0, 0, -20)); }},
      {"stretched", [this] { panel->Stretch(10, 20, 30, 40); }},
      {"own object hidden", [this] { icon->gameObject()->SetActive(false); }},
      {"brought in from outside the canvas",
       [this] {
         RectTransform* stray = RectTransform::Create("Stray");
         stray->SetSizeDelta({40, 40});
         stray->gameObject()->AddComponent<Image>();
         // Settles the layout while the stray image is still outside the canvas, so that the
         // reparenting on the next line is the one change left to notice.
         ui().Layout();
         stray->transform()->SetParent(panel->transform(), false);
       }},
      {"parent hidden", [this] { panel->gameObject()->SetActive(false); }},
      {"graphic disabled", [this] { icon->SetEnabled(false); }},
      {"siblings reordered", [this] { icon->transform()->SetAsLastSibling(); }},
      {"moved to another parent", [this] { icon->transform()->SetParent(other->transform()); }},
      {"child added",
       [this] {
         MakeImage(other, {10, 10}, {20, 20}, Color::white(), "Added");
       }},
      {"group faded", [this] { panel->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f); }},
      {"mask added", [this] { panel->gameObject()->AddComponent<RectMask2D>(); }},
      {"screen scaled",
       [] {
         Input::SetScreenSize({1080, 1920});
       }},
      {"screen aspect changed",
       [] {
         Input::SetScreenSize({960, 960});
       }},
      {"canvas added behind",
       [this] {
         MakeImage(MakeCanvas(-1, "Behind"), {}, {50, 50}, Color::white(), "Back");
       }},
      {"canvas brought forward",
       [this] {
         MakeImage(MakeCanvas(1, "Front"), {}, {50, 50}, Color::white(), "Ahead");
         // Lays out the new front canvas first, so the pass it costs falls before the counter is
         // read. What remains is the change of sortingOrder from 0 to 2, past the other canvas at
         // 1.
         ui().Layout();
         canvas->sortingOrder = 2;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // GoogleTest has already called SetUp() once and will call TearDown() once at the end, so
    // tearing down first and setting up again keeps the calls paired. Each case thus starts from
    // an untouched scene, whatever the one before it did.
    TearDown();
    SetUp();
    const std::vector<Placed> before = Snapshot(ui().Layout());
    c.change();
    // Read after the change, not before, because some of the cases call Layout() themselves.
    const uint64_t passes = ui().layoutPasses();
    const std::vector<Placed> kept = Snapshot(ui().Layout());
    // A new order of canvases, or a canvas only moved or scaled on the screen,
    // takes the kept layouts to their new places.
    const std::string what = c.what;
    // Going from 540x960 to 1080x1920 keeps the shape of the screen, so the canvas keeps its size
    // in its own units and just its scale doubles. The 960x960 case alters the shape, which
    // resizes the canvas and needs a real pass.
    const bool keptAsIs = what == "canvas brought forward" || what == "screen scaled";
    EXPECT_EQ(ui().layoutPasses(), passes + (keptAsIs ? 0 : 1));
    // The pass count above shows that work was done or saved; this shows that the outcome is right
    // either way.
    EXPECT_EQ(kept, Fresh());
    // Guards the table itself: a case whose change had no visible effect would pass the comparison
    // with Fresh() without proving anything.
    EXPECT_NE(kept, before);
  }
}

TEST_F(LayoutCacheTest, GroupValuesChangedInPlaceAreSeen) {
  CanvasGroup* group = panel->gameObject()->AddComponent<CanvasGroup>();
  // Puts the group into the kept layout with its first values. Without this call the later changes
  // would be covered by the group having just been added.
  ui().Layout();
  group->SetAlpha(0.25f);
  group->SetBlocksRaycasts(false);
  const std::vector<Placed> kept = Snapshot(ui().Layout());
  EXPECT_EQ(kept, Fresh());
  // The icon lies over the panel's own image, and both are under the group. A null result
  // therefore needs both of them to let the pointer through.
  EXPECT_EQ(ui().Raycast(Center(icon)), nullptr) << "the group lets pointers through now";
}

TEST_F(LayoutCacheTest, AnUnchangedUiIsNotLaidOutAgain) {
  ui().Layout();
  const uint64_t passes = ui().layoutPasses();
  // Changes that do not move anything: colours, tints, text, hit flags.
  const uint64_t checks = ui().layoutChecks();
  icon->color = Color::Hex(0xFF0000);
  icon->SetTint(Color(0.5f, 0.5f, 0.5f, 1));
  label->text = "Gold 25";
  other->raycastTarget = false;
  // Nor do moves, turns and deactivations outside the UI, or values set to what they were.
  GameObject* unit = GameObject::Create("Unit");
  GameObject::Create("Turret", unit->transform());
  unit->transform()->SetRotation(Quaternion::Euler(0, 45, 0));
  unit->transform()->SetPosition({3, 0, 4});
  unit->SetActive(false);
  // Writes back the position already there, which must not be reported as a change.
  panel->SetAnchoredPosition(panel->anchoredPosition());
  for (int i = 0; i < 3; ++i) {
    ui().Layout();
    Build();
    ui().Raycast({270, 480});
  }
  Step(5);
  EXPECT_EQ(ui().layoutPasses(), passes);
  EXPECT_EQ(ui().layoutChecks(), checks) << "nothing was reported, so nothing was compared";
  bool tinted = false;
  // Red (1, 0, 0, 1) times the tint (0.5, 0.5, 0.5, 1) gives (0.5, 0, 0, 1), so finding that
  // colour shows that both values set above reached the vertices.
  for (const auto& v : Build().vertices) tinted = tinted || v.color == Color(0.5f, 0, 0, 1);
  EXPECT_TRUE(tinted) << "the draw list still reads the current colours";
  // Clearing raycastTarget above has to take effect although it caused no new pass.
  EXPECT_EQ(ui().Raycast(Center(other)), nullptr);
}

TEST_F(LayoutCacheTest, ADestroyedElementLeavesTheLayoutAtOnce) {
  ui().Layout();
  Destroy(icon->gameObject());
  Step();  // freed at the end of the frame
  const std::vector<Placed> kept = Snapshot(ui().Layout());
  EXPECT_EQ(kept, Fresh());
  // Comparing with Fresh() would not notice if both layouts still held the icon, so its absence is
  // checked by name as well.
  for (const Placed& p : kept) EXPECT_NE(p.graphic->gameObject()->name(), "Icon");
}

TEST_F(UiTest, AWorldLabelFollowsTheCameraWithoutBeingLaidOutAgain) {
  GameObject* camGo = GameObject::Create("Camera");
  camGo->SetTag("MainCamera");
  camGo->AddComponent<Camera>();
  Canvas* label = MakeCanvas(0, "Price");
  label->renderMode = RenderMode::WorldSpace;
  label->GetComponent<RectTransform>()->SetSizeDelta({200, 100});
  label->transform()->SetPosition({0, 0, 10});
  RectTransform* area = MakeRect(label, {}, {200, 100}, "Area");
  area->gameObject()->AddComponent<RectMask2D>();
  // The coin spans 0 to 120 units right of the centre and the mask ends at 100, so 20 units are
  // cut off. At the screen's scale of 0.5 that is 10 pixels, which leaves room for the probe 2
  // pixels outside the mask below.
  Image* coin = MakeImage(area, {60, 0}, {120, 40}, Color::white(), "Coin");  // sticks out of the mask
  UISystem& ui = UISystem::Get();
  ui.Layout();
  const uint64_t passes = ui.layoutPasses();
  const Vector2 before = Center(coin);

  // Moving the camera changes where the label appears on the screen but nothing inside the label,
  // so the kept layout should just be placed anew.
  camGo->transform()->SetPosition({2, 1, -3});  // nearer, and off to one side
  const std::vector<Placed> kept = Snapshot(ui.Layout());
  EXPECT_EQ(ui.layoutPasses(), passes);
  UISystem::MarkStructureChanged();
  EXPECT_EQ(kept, Snapshot(ui.Layout()));
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_TRUE(kept[0].clipped);
  EXPECT_NE(Center(coin), before);
  // Hit where it is now, inside the mask, and not in the part the mask cuts off.
  const Rect clip = kept[0].clip;
  // Both probes fall within the coin's full rectangle, so the mask alone decides between the hit
  // and the miss.
  EXPECT_EQ(ui.Raycast({clip.xMax() - 2, clip.center().y}), coin->gameObject());
  EXPECT_EQ(ui.Raycast({clip.xMax() + 2, clip.center().y}), nullptr);
}

TEST_F(UiTest, AWorldLabelMovedByItsTransformIsPlacedAgainWithoutALayout) {
  GameObject* camGo = GameObject::Create("Camera");
  camGo->SetTag("MainCamera");
  camGo->AddComponent<Camera>();
  GameObject* pad = GameObject::Create("Pad");
  Canvas* label = MakeCanvas(0, "Price");
  label->renderMode = RenderMode::WorldSpace;
  label->transform()->SetParent(pad->transform(), false);
  label->transform()->SetLocalPosition({0, 0, 10});
  Image* coin = MakeImage(label, {}, {40, 40}, Color::white(), "Coin");
  UISystem& ui = UISystem::Get();
  // Settles the layout after the label was attached to the pad, so the move below is the sole
  // change the counters could register.
  ui.Layout();
  const uint64_t passes = ui.layoutPasses();
  const uint64_t checks = ui.layoutChecks();
  const Vector2 before = Center(coin);

  // The parent moves and the canvas's own local values stay the same, so this covers a change that
  // reaches the label through the hierarchy.
  pad->transform()->SetPosition({1, 0.5f, 2});  // the object the label rides on moves
  const std::vector<Placed> kept = Snapshot(ui.Layout());
  EXPECT_EQ(ui.layoutPasses(), passes);
  EXPECT_EQ(ui.layoutChecks(), checks) << "a move is no change to the label's own layout";
  EXPECT_NE(Center(coin), before);
  UISystem::MarkStructureChanged();
  EXPECT_EQ(kept, Snapshot(ui.Layout()));

  // Turning a part inside the label is a change to it.
  coin->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 45));
  // The move above had to leave the checks alone, but a turn within the canvas alters a graphic's
  // placement relative to it, so the kept layout must not be reused here.
  const std::vector<Placed> turned = Snapshot(ui.Layout());
  EXPECT_NE(turned, kept);
  UISystem::MarkStructureChanged();
  EXPECT_EQ(turned, Snapshot(ui.Layout()));
}

TEST_F(LayoutCacheTest, HitTestsLeaveOutLabelsThatTakeNoPointers) {
  GameObject* camGo = GameObject::Create("Camera");
  camGo->SetTag("MainCamera");
  camGo->AddComponent<Camera>();
  Canvas* price = MakeCanvas(5, "Price");
  price->renderMode = RenderMode::WorldSpace;
  price->receivesPointerEvents = false;
  price->transform()->SetPosition({0, 0, 10});
  Image* coin = MakeImage(price, {}, {300, 300}, Color::white(), "Coin");
  const size_t all = ui().Layout().size();

  // Hit tests get a shorter list: the canvas with receivesPointerEvents off is left out, which
  // removes its one graphic, the coin.
  const std::vector<UISystem::Element>& hits = ui().LayoutForHits();
  EXPECT_EQ(hits.size(), all - 1);
  for (const UISystem::Element& e : hits) EXPECT_NE(e.graphic, coin);
  // The label changes while only hit tests run: the next full layout has it as it is now.
  coin->rectTransform()->SetSizeDelta({120, 60});
  camGo->transform()->SetPosition({1, 0, 0});
  // This raycast has no use for the label, yet it must not use up the news that the label changed.
  // If it did, the full layout below would return the coin at its old size and place.
  ui().Raycast(Center(other));
  const std::vector<Placed> kept = Snapshot(ui().Layout());
  EXPECT_EQ(kept.size(), all);
  EXPECT_EQ(kept, Fresh());
  EXPECT_EQ(ui().Raycast(Center(other)), other->gameObject());
}

// Moves its object by a step every frame, in Update (after the event system ran).
class Slide : public Behaviour {
 public:
  void Update() override {
    RectTransform* rt = GetComponent<RectTransform>();
    rt->SetAnchoredPosition(rt->anchoredPosition() + Vector2{1, 0});
  }
};

TEST_F(LayoutCacheTest, AHeldPointerAndADrawnFrameLayTheUiOutOncePerFrame) {
  icon->gameObject()->AddComponent<Slide>();
  Down({270, 100});
  Step();
  // Leaves a valid layout behind before the counting starts. In each frame the hit test can then
  // use the layout from the previous Build(), Slide moves the icon afterwards, and the next
  // Build() makes the single pass.
  Build();
  for (int frame = 0; frame < 10; ++frame) {
    const uint64_t passes = ui().layoutPasses();
    Move({270.0f + static_cast<float>(frame), 100});  // the held pointer hit-tests every frame
    Step();
    Build();  // what the renderer's frame does after the updates
    EXPECT_EQ(ui().layoutPasses(), passes + 1) << "frame " << frame;
  }
  Up({280, 100});
  Step();
}

TEST_F(LayoutCacheTest, AHeldPointerOverAStillUiLaysNothingOut) {
  Down(Center(other));
  Step();
  const uint64_t passes = ui().layoutPasses();
  for (int frame = 0; frame < 10; ++frame) {
    // The pointer shifts by 0, 1 or 2 pixels, which stays well inside an image 100 pixels wide, so
    // the hit tests keep running while the UI itself stands still.
    Move(Center(other) + Vector2{static_cast<float>(frame % 3), 0});
    Step();
    Build();
  }
  EXPECT_EQ(ui().layoutPasses(), passes);
}

// Steps aside when a pointer comes over it.
class Shy : public Behaviour, public IPointerEnterHandler {
 public:
  void OnPointerEnter(const PointerEventData&) override {
    RectTransform* rt = GetComponent<RectTransform>();
    // 400 units is far enough to clear both images in the test below: the left edge of the
    // 150-unit image lands 325 units from the old centre, while the one behind reaches 150.
    rt->SetAnchoredPosition(rt->anchoredPosition() + Vector2{400, 0});
  }
};

TEST_F(LayoutCacheTest, WhatAHandlerMovesIsHitTestedAgainInTheSameFrame) {
  Image* shy = MakeImage(canvas, {-300, -300}, {150, 150}, Color::white(), "Shy");
  shy->gameObject()->AddComponent<Shy>();
  Image* behind = MakeImage(canvas, {-300, -300}, {300, 300}, Color::white(), "Behind");
  shy->transform()->SetAsLastSibling();  // drawn over `behind`
  const Vector2 at = Center(shy);
  Down(at);
  Step();
  // The press entered `shy`, which moved away; the same frame's refresh sees what is there now.
  EXPECT_EQ(EventSystem::current().hoveredObject(), behind->gameObject());
  EXPECT_NE(Center(shy), at);
  Up(at);
  Step();
}

TEST_F(LayoutCacheTest, AButtonMovedOrShownIsClickedWhereItNowIsInTheSameFrame) {
  int clicks = 0;
  Button* button = MakeButton(canvas, {-300, -800}, {160, 100}, &clicks, "Fight");
  ui().Layout();
  const Vector2 oldPlace = Center(button);
  // No Layout() call follows the move, so the clicks have to bring the layout up to date
  // themselves.
  button->GetComponent<RectTransform>()->SetAnchoredPosition({300, -800});
  const Vector2 newPlace = Center(button);
  Click(oldPlace);
  EXPECT_EQ(clicks, 0) << "nothing is left where the button was";
  Click(newPlace);
  EXPECT_EQ(clicks, 1);

  button->gameObject()->SetActive(false);
  // Refreshes the layout while the button is hidden, so that showing it again has to bring back an
  // element the kept layout no longer has.
  ui().Layout();
  Click(newPlace);
  EXPECT_EQ(clicks, 1);
  button->gameObject()->SetActive(true);
  Click(newPlace);
  EXPECT_EQ(clicks, 2) << "shown again in the frame it is clicked";
  // And drawn there in the same frame.
  bool drawnThere = false;
  for (const auto& e : ui().Layout())
    if (e.graphic == button->GetComponent<Image>()) {
      Affine2D inv;
      ASSERT_TRUE(e.placement.world.Inverse(inv));
      // The placement maps local coordinates to the screen, so its inverse takes the click point
      // back into the button's own rectangle. If the layout had no element for the button,
      // drawnThere would stay false and the test would fail.
      drawnThere = e.placement.rect.Contains(inv.Apply(newPlace));
    }
  EXPECT_TRUE(drawnThere);
}

TEST_F(UiTest, TextQuadsAreRebuiltOnlyWhenWhatTheyShowChanged) {
  Canvas* canvas = MakeCanvas();
  RectTransform* rt = MakeRect(canvas, {}, {600, 200});
  Text* label = rt->gameObject()->AddComponent<Text>();
  label->text = "Level 3";
  Build();
  const uint64_t first = label->quadBuilds();
  ASSERT_GE(first, 1u);

  struct Case {
    const char* what;
    std::function<void()> change;
    bool rebuilds;
  };
  // The cases build on each other: the same label goes through the table in order and keeps the
  // earlier changes. Each is therefore measured against the count just before it.
  const Case cases[] = {
      {"nothing", [] {}, false},
      {"colour", [&] { label->color = Color::Hex(0x33AA55); }, false},
      {"outline", [&] { label->outline = true; }, false},
      {"moved",
       [&] {
         rt->SetAnchoredPosition({50, 30});
       },
       false},
      {"same text assigned again", [&] { label->SetText("Level 3"); }, false},
      {"text", [&] { label->text = "Level 4"; }, true},
      {"size", [&] { label->fontSize = 60; }, true},
      {"bold", [&] { label->bold = true; }, true},
      {"alignment", [&] { label->alignment = TextAnchor::MiddleRight; }, true},
      {"rectangle",
       [&] {
         rt->SetSizeDelta({400, 200});
       },
       true},
      {"screen scale",
       [&] {
         Input::SetScreenSize({1080, 1920});
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint64_t before = label->quadBuilds();
    c.change();
    const DrawList2D& list = Build();
    EXPECT_EQ(label->quadBuilds(), before + (c.rebuilds ? 1 : 0));
    // Whatever was reused, the frame shows the text as it is now.
    ASSERT_FALSE(list.vertices.empty());
    // The label is the one graphic on the canvas, so the last vertex belongs to it. It must carry
    // the text's own colour even once the outline is on, and even when the quads were reused after
    // a colour change.
    EXPECT_EQ(list.vertices.back().color, label->color);
    const Rect bounds = rt->GetWorldRect();
    EXPECT_GE(list.vertices.back().position.x, bounds.xMin() - 20);
    EXPECT_LE(list.vertices.back().position.x, bounds.xMax() + 20);
    Build();
    EXPECT_EQ(label->quadBuilds(), before + (c.rebuilds ? 1 : 0)) << "a second frame reuses them";
  }
}

}  // namespace
}  // namespace fl::test
