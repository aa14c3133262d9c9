/*
 * Drives the UI with simulated mouse and finger input and checks which objects react. Down, Move
 * and Up feed pointer events in screen pixels, and Step runs the frame in which they are handled,
 * in the order given; Click needs no Step after it. Center turns a component's rectangle into a
 * pointer position, which matters because layout is in canvas units, here two to a pixel. Results
 * are read from click counters, from logs kept by small handler components, or from the state of
 * the controls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/input/Joystick.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace fl::test {
namespace {

// Records every pointer event it receives, in order.
class Probe : public Behaviour,
              public IPointerDownHandler,
              public IPointerUpHandler,
              public IPointerClickHandler,
              public IPointerEnterHandler,
              public IPointerExitHandler,
              public IBeginDragHandler,
              public IDragHandler,
              public IEndDragHandler {
 public:
  // Holds one short word per event, so a test can compare the whole sequence at once, including
  // events that should not have come.
  std::vector<std::string> log;
  // One entry per "drag" in the log, in the same order. The begin and end events add none.
  std::vector<Vector2> dragDeltas;
  void OnPointerDown(const PointerEventData&) override { log.push_back("down"); }
  void OnPointerUp(const PointerEventData&) override { log.push_back("up"); }
  void OnPointerClick(const PointerEventData&) override { log.push_back("click"); }
  void OnPointerEnter(const PointerEventData&) override { log.push_back("enter"); }
  void OnPointerExit(const PointerEventData&) override { log.push_back("exit"); }
  void OnBeginDrag(const PointerEventData&) override { log.push_back("begin"); }
  void OnDrag(const PointerEventData& e) override {
    log.push_back("drag");
    dragDeltas.push_back(e.delta);
  }
  void OnEndDrag(const PointerEventData&) override { log.push_back("end"); }
};

// Only drags; used to take a drag over from a button.
class DragOnly : public Behaviour, public IDragHandler {
 public:
  int drags = 0;
  // With no handler for presses or clicks, this component leaves those to the button and competes
  // with it only for the drag.
  void OnDrag(const PointerEventData&) override { ++drags; }
};

using Log = std::vector<std::string>;

TEST_F(UiTest, ClickOnAButtonCallsOnClickOnce) {
  Canvas* canvas = MakeCanvas();
  int clicks = 0;
  Button* button = MakeButton(canvas, {0, 0}, {300, 120}, &clicks);
  Click(Center(button));
  EXPECT_EQ(clicks, 1);
  // Further frames without input must not repeat the click.
  Step(3);
  EXPECT_EQ(clicks, 1);

  Click({10, 10});  // outside
  EXPECT_EQ(clicks, 1);

  // Down on the button, up elsewhere: no click.
  Down(Center(button));
  Step();
  Up({10, 10});
  Step();
  EXPECT_EQ(clicks, 1);

  // Down elsewhere, up on the button: no click either.
  Down({10, 10});
  Step();
  Up(Center(button));
  Step();
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, DisabledButtonsIgnoreClicks) {
  Canvas* canvas = MakeCanvas();
  int clicks = 0;
  Button* button = MakeButton(canvas, {0, 0}, {300, 120}, &clicks);

  // Three separate ways to switch the button off follow: its own flag, a group above it and the
  // component's enabled state. Each is undone before the next, so every zero has a single cause,
  // and the last click shows that nothing stays blocked.
  button->interactable = false;
  Click(Center(button));
  EXPECT_EQ(clicks, 0);

  button->interactable = true;
  CanvasGroup* group = canvas->gameObject()->AddComponent<CanvasGroup>();
  group->interactable = false;
  Click(Center(button));
  EXPECT_EQ(clicks, 0);
  // The button's own flag is true again here, so the answer has to come from the group on the
  // canvas.
  EXPECT_FALSE(button->IsInteractable());

  group->interactable = true;
  button->SetEnabled(false);
  Click(Center(button));
  EXPECT_EQ(clicks, 0);

  button->SetEnabled(true);
  Click(Center(button));
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, TopmostOfOverlappingButtonsGetsTheClick) {
  Canvas* canvas = MakeCanvas();
  int first = 0, second = 0;
  Button* a = MakeButton(canvas, {0, 0}, {300, 300}, &first, "A");
  Button* b = MakeButton(canvas, {100, 0}, {300, 300}, &second, "B");
  // In pixels from A's centre, A spans -75 to 75 and B spans -25 to 125. A point at 40 is on both,
  // while the one at -60 used later is on A alone. B wins at first as the later sibling.
  Vector2 overlap = Center(a) + Vector2{40, 0};
  Click(overlap);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);

  a->transform()->SetAsLastSibling();
  Click(overlap);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);

  // Only A covers its own left side.
  Click(Center(a) - Vector2{60, 0});
  EXPECT_EQ(first, 2);
  (void)b;
}

TEST_F(UiTest, HigherSortingOrderCanvasIsHitFirst) {
  // Created before the bottom canvas, so with equal orders it would lie underneath. Only the order
  // of 5 puts it in front, and lowering that to -1 must take effect on the next click.
  Canvas* top = MakeCanvas(5, "Top");
  Canvas* bottom = MakeCanvas(0, "Bottom");
  int onTop = 0, below = 0;
  MakeButton(top, {0, 0}, {300, 300}, &onTop);
  MakeButton(bottom, {0, 0}, {300, 300}, &below);
  Click({270, 480});
  EXPECT_EQ(onTop, 1);
  EXPECT_EQ(below, 0);

  top->sortingOrder = -1;
  Click({270, 480});
  EXPECT_EQ(below, 1);
}

TEST_F(UiTest, InactivePanelsAreNotHit) {
  Canvas* canvas = MakeCanvas();
  int under = 0, onPanel = 0;
  MakeButton(canvas, {0, 0}, {300, 300}, &under, "Under");
  RectTransform* panel = MakeRect(canvas, {}, {600, 600}, "Panel");
  // The image gives the panel a surface over the lower button, and the panel's own button lies on
  // top of that. Deactivating the panel takes both out of the hit test, so the click falls through
  // to the button below.
  panel->gameObject()->AddComponent<Image>();
  MakeButton(panel, {0, 0}, {300, 300}, &onPanel, "OnPanel");

  Click({270, 480});
  EXPECT_EQ(onPanel, 1);
  panel->gameObject()->SetActive(false);
  Click({270, 480});
  EXPECT_EQ(onPanel, 1);
  EXPECT_EQ(under, 1);
  panel->gameObject()->SetActive(true);
  Click({270, 480});
  EXPECT_EQ(onPanel, 2);
}

TEST_F(UiTest, RaycastSkipsNonTargetsLabelsAndGroupsThatLetPointersThrough) {
  Canvas* canvas = MakeCanvas();
  int clicks = 0;
  Button* button = MakeButton(canvas, {0, 0}, {300, 300}, &clicks);
  // A label over the button does not catch the pointer by default.
  RectTransform* labelRt = MakeRect(canvas, {}, {400, 400}, "Label");
  Text* label = labelRt->gameObject()->AddComponent<Text>();
  label->text = "Play";
  Click(Center(button));
  EXPECT_EQ(clicks, 1);

  // The label now takes the hit. It is the button's sibling, not its child, so the event does not
  // travel up to the button and the count stays at 1.
  label->raycastTarget = true;
  Click(Center(button));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(EventSystem::current().hoveredObject(), label->gameObject());

  CanvasGroup* group = labelRt->gameObject()->AddComponent<CanvasGroup>();
  // The label is still a raycast target, but its group lets the pointer through to the button
  // again.
  group->SetBlocksRaycasts(false);
  Click(Center(button));
  EXPECT_EQ(clicks, 2);

  // Turns off the whole canvas for pointers, whatever its graphics and groups allow.
  canvas->receivesPointerEvents = false;
  Click(Center(button));
  EXPECT_EQ(clicks, 2);
}

TEST_F(UiTest, PointerOverUiIsTrackedPerPointer) {
  Canvas* canvas = MakeCanvas();
  Image* panel = MakeImage(canvas, {0, 0}, {400, 400});
  EventSystem& es = EventSystem::current();
  const Vector2 over = Center(panel), away{20, 20};

  // Pointer -1 is the mouse, and the ids from 0 up are fingers. Nothing has moved yet, so the
  // mouse is over nothing.
  EXPECT_FALSE(es.IsPointerOverGameObject(-1));
  Move(over);
  Step();
  EXPECT_TRUE(es.IsPointerOverGameObject(-1));

  // Finger 0 down away from the panel, finger 1 down on it.
  Down(away, 0);
  Down(over, 1);
  Step();
  EXPECT_FALSE(es.IsPointerOverGameObject(0));
  EXPECT_TRUE(es.IsPointerOverGameObject(1));
  // The mouse has not moved since it was put over the panel, and the finger outside must not
  // change its answer.
  EXPECT_TRUE(es.IsPointerOverGameObject(-1));

  // A lifted finger still counts in its own frame, not after.
  Up(over, 1);
  Step();
  EXPECT_TRUE(es.IsPointerOverGameObject(1));
  Step();
  EXPECT_FALSE(es.IsPointerOverGameObject(1));

  // Hiding the panel under a still mouse is noticed without the mouse moving.
  panel->gameObject()->SetActive(false);
  Step();
  EXPECT_FALSE(es.IsPointerOverGameObject(-1));
  Move(away);
  Step();
  EXPECT_FALSE(es.IsPointerOverGameObject(-1));
}

TEST_F(UiTest, JoystickLeavesPointersOverTheUiAlone) {
  Canvas* canvas = MakeCanvas();
  Image* panel = MakeImage(canvas, {0, 0}, {400, 400});
  // The result is not used. The event system is asked for before the two Joystick hooks are read,
  // and the assertions stop the test before an empty hook could be called.
  EventSystem::current();
  ASSERT_TRUE(Joystick::isPointerOverUI);
  EXPECT_TRUE(Joystick::isPointerOverUI(0, Center(panel)));
  EXPECT_FALSE(Joystick::isPointerOverUI(0, {10, 10}));
  ASSERT_TRUE(Joystick::screenRectOf);
  Vector4 r;
  ASSERT_TRUE(Joystick::screenRectOf(panel->gameObject(), r));
  // The rectangle comes back in pixels with its width in z: 400 units at half scale are 200.
  EXPECT_NEAR(r.z, 200, 1e-3f);
  GameObject* plain = GameObject::Create("Plain");
  // An object without a UI rectangle must be reported as a failure, not as an empty rectangle.
  EXPECT_FALSE(Joystick::screenRectOf(plain, r));
}

TEST_F(UiTest, DragEventsReachAPlainComponentAndBubbleUp) {
  Canvas* canvas = MakeCanvas();
  RectTransform* area = MakeRect(canvas, {}, {600, 600}, "Area");
  Probe* probe = area->gameObject()->AddComponent<Probe>();
  // The hit is a child image with no handlers: events go up to the probe.
  Image* child = MakeImage(area, {}, {600, 600});
  Vector2 start = Center(child);

  Down(start);
  Step();
  Move(start + Vector2{4, 0});  // under the drag threshold
  Step();
  Move(start + Vector2{30, 0});
  Step();
  Move(start + Vector2{50, 10});
  Step();
  Up(start + Vector2{50, 10});
  Step();
  // The move of 4 pixels leaves no entry, as it is too short to start a drag. The click still
  // comes after the drag because press and drag went to the same object, and it arrives between
  // "up" and "end".
  EXPECT_EQ(probe->log, (Log{"enter", "down", "begin", "drag", "drag", "up", "click", "end"}));
  ASSERT_EQ(probe->dragDeltas.size(), 2u);
  // The delta runs from the previous pointer position, not from the press: 30 - 4 = 26. The short
  // move still counted as a position, though it raised no event.
  EXPECT_EQ(probe->dragDeltas[0], Vector2(26, 0));
  EXPECT_EQ(probe->dragDeltas[1], Vector2(20, 10));
}

TEST_F(UiTest, EnterAndExitFollowTheHoveredHierarchy) {
  Canvas* canvas = MakeCanvas();
  Image* parent = MakeImage(canvas, {-100, 0}, {200, 200}, Color::white(), "Parent");
  Probe* parentProbe = parent->gameObject()->AddComponent<Probe>();
  Image* child = MakeImage(parent, {0, 0}, {100, 100}, Color::white(), "Child");
  Probe* childProbe = child->gameObject()->AddComponent<Probe>();
  Image* other = MakeImage(canvas, {200, 0}, {100, 100}, Color::white(), "Other");
  Probe* otherProbe = other->gameObject()->AddComponent<Probe>();

  // The parent reaches 50 pixels from its centre and the child only 25, so a point 40 away on both
  // axes is on the parent alone.
  Move(Center(parent) + Vector2{40, 40});  // parent only
  Step();
  Move(Center(child));  // into the child: the parent is not left
  Step();
  Move(Center(other));  // out of both
  Step();
  // A single enter and a single exit: moving onto the child keeps the parent hovered, because the
  // child is inside it. An exit at that step would show up here as extra entries.
  EXPECT_EQ(parentProbe->log, (Log{"enter", "exit"}));
  EXPECT_EQ(childProbe->log, (Log{"enter", "exit"}));
  EXPECT_EQ(otherProbe->log, (Log{"enter"}));
}

TEST_F(UiTest, ADragTakenOverByAnotherObjectCancelsTheClick) {
  Canvas* canvas = MakeCanvas();
  RectTransform* scroll = MakeRect(canvas, {}, {800, 800}, "Scroll");
  DragOnly* dragger = scroll->gameObject()->AddComponent<DragOnly>();
  int clicks = 0;
  Button* button = MakeButton(scroll, {}, {300, 300}, &clicks);
  Vector2 c = Center(button);
  Down(c);
  // 40 pixels start a drag but stay on the button, which reaches 75 from its centre. The pointer
  // then returns and is released where it was pressed, so only the drag taken by the scroll area
  // can be what cancels the click.
  Move(c + Vector2{0, 40});
  Move(c);
  Up(c);
  Step();
  EXPECT_EQ(clicks, 0);
  // Asks for at least one drag, so the test does not depend on how many moves are reported within
  // the frame.
  EXPECT_GE(dragger->drags, 1);
  EXPECT_FALSE(button->isPressed());

  Click(c);  // a plain tap still clicks
  EXPECT_EQ(clicks, 1);
}

// Builds a horizontal slider from 0 to 10, so a press at a fraction f of the bar should give 10 *
// f. Every value it raises is collected in order.
class SliderTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Canvas* canvas = MakeCanvas();
    RectTransform* root = MakeRect(canvas, {}, {800, 60}, "Slider");
    root->gameObject()->AddComponent<Image>();
    slider = root->gameObject()->AddComponent<Slider>();
    RectTransform* fillArea = MakeRect(root, {}, {}, "FillArea");
    fillArea->Stretch();
    // Given no size of its own; the slider sizes it to match the value.
    slider->fillRect = MakeRect(fillArea, {}, {0, 0}, "Fill");
    slider->fillRect->gameObject()->AddComponent<Image>();
    RectTransform* handleArea = MakeRect(root, {}, {}, "HandleArea");
    handleArea->Stretch();
    slider->handleRect = MakeRect(handleArea, {}, {40, 0}, "Handle");
    slider->minValue = 0;
    slider->maxValue = 10;
    slider->onValueChanged.Add(this, [this](float v) { changes.push_back(v); });
    // Read once, after the layout is built. The root is not moved or resized later, so the tests
    // can rely on it for pointer positions.
    bar = root->GetWorldRect();
  }
  // Gives a pixel position at mid-height. Fractions outside 0 to 1 are allowed and lie beyond the
  // bar's ends.
  Vector2 At(float fraction) const { return {bar.x + bar.width * fraction, bar.center().y}; }

  Slider* slider = nullptr;
  Rect bar;
  std::vector<float> changes;
};

TEST_F(SliderTest, DraggingSetsTheValueAndRaisesOnValueChanged) {
  Down(At(0.2f));
  Step();
  EXPECT_NEAR(slider->value(), 2, 1e-3f);
  Move(At(0.5f));
  Step();
  Move(At(1.4f));  // past the end: clamped
  Step();
  Up(At(1.4f));
  Step();
  EXPECT_NEAR(slider->value(), 10, 1e-3f);
  // One change for each new value: 2, then 5, then 14 held to 10. Releasing at the same spot adds
  // no fourth. The count is checked before SetValue is called further down.
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_NEAR(changes[0], 2, 1e-3f);
  EXPECT_NEAR(changes[1], 5, 1e-3f);
  EXPECT_NEAR(changes[2], 10, 1e-3f);

  // The fill reaches the value and the handle sits on it.
  slider->SetValue(2.5f);
  EXPECT_NEAR(slider->fillRect->GetWorldRect().width, bar.width * 0.25f, 1e-2f);
  EXPECT_NEAR(slider->handleRect->GetWorldRect().center().x, bar.x + bar.width * 0.25f, 1e-2f);
}

TEST_F(SliderTest, WholeNumbersRoundAndUnchangedValuesStayQuiet) {
  slider->wholeNumbers = true;
  Down(At(0.26f));  // 2.6 rounds to 3
  // The two points are 32 pixels apart on a 400-pixel bar, so this is a real drag and not a move
  // under the threshold.
  Move(At(0.34f));  // a real drag to 3.4: still 3, not raised again
  Step();
  Up(At(0.34f));
  Step();
  EXPECT_EQ(slider->value(), 3);
  EXPECT_EQ(changes, std::vector<float>{3});

  // Sets the value without raising the event, so the list keeps its single entry.
  slider->SetValueWithoutNotify(7);
  EXPECT_EQ(slider->value(), 7);
  EXPECT_EQ(changes.size(), 1u);
}

TEST_F(SliderTest, NonInteractableSliderDoesNotMove) {
  slider->interactable = false;
  Down(At(0.7f));
  Move(At(0.9f));
  Up(At(0.9f));
  Step();
  // Still at the minimum: neither the press nor the drag may reach the value.
  EXPECT_EQ(slider->value(), 0);
  EXPECT_TRUE(changes.empty());
}

TEST_F(SliderTest, RightToLeftMeasuresFromTheRight) {
  slider->direction = SliderDirection::RightToLeft;
  Click(At(0.25f));
  // A quarter from the left is three quarters from the right, so the value is 7.5, and the fill
  // must hang from the right edge.
  EXPECT_NEAR(slider->value(), 7.5f, 1e-3f);
  EXPECT_NEAR(slider->fillRect->GetWorldRect().xMax(), bar.xMax(), 1e-2f);
  EXPECT_NEAR(slider->fillRect->GetWorldRect().width, bar.width * 0.75f, 1e-2f);
}

TEST_F(UiTest, ToggleFlipsOnClickAndShowsItsGraphicWhileOn) {
  Canvas* canvas = MakeCanvas();
  Image* box = MakeImage(canvas, {}, {100, 100});
  Toggle* toggle = box->gameObject()->AddComponent<Toggle>();
  Image* check = MakeImage(box, {}, {80, 80}, Color::green(), "Check");
  check->raycastTarget = false;
  toggle->graphic = check;
  std::vector<bool> changes;
  toggle->onValueChanged.Add(this, [&](bool on) { changes.push_back(on); });

  // A toggle starts switched on, which is why the first recorded change is false.
  ASSERT_TRUE(toggle->isOn());
  Click(Center(box));
  EXPECT_FALSE(toggle->isOn());
  EXPECT_FALSE(check->enabled());
  Click(Center(box));
  EXPECT_TRUE(toggle->isOn());
  EXPECT_TRUE(check->enabled());
  EXPECT_EQ(changes, (std::vector<bool>{false, true}));

  toggle->SetIsOnWithoutNotify(false);
  EXPECT_EQ(changes.size(), 2u);
  // The silent setter skips the event but still has to update the graphic, or the display would
  // disagree with the state.
  EXPECT_FALSE(check->enabled());
}

TEST_F(UiTest, ButtonTintsItsImageByState) {
  Canvas* canvas = MakeCanvas();
  int clicks = 0;
  Button* button = MakeButton(canvas, {}, {200, 200}, &clicks);
  Graphic* image = button->targetGraphic.get();
  ASSERT_NE(image, nullptr);
  Down(Center(button));
  Step();
  EXPECT_EQ(image->tint(), button->colors.pressedColor);
  Up(Center(button));
  Step();
  EXPECT_EQ(image->tint(), button->colors.highlightedColor);  // the mouse is still over it
  button->interactable = false;
  Step();
  // A frame without any pointer input is enough for the change of state to show in the tint.
  EXPECT_EQ(image->tint(), button->colors.disabledColor);
  // The tint reaches the drawn vertices; the image's own colour is left alone.
  EXPECT_EQ(Build().vertices[0].color, button->colors.disabledColor);
  EXPECT_EQ(image->color, Color::white());
}

TEST_F(UiTest, HandlersThatHideTheirPanelStopLaterEventsHittingIt) {
  Canvas* canvas = MakeCanvas();
  int under = 0, onPanel = 0;
  MakeButton(canvas, {}, {300, 300}, &under, "Under");
  Button* close = MakeButton(canvas, {}, {300, 300}, &onPanel, "Close");
  // Added after the counter from MakeButton. It hides the button in the middle of handling the
  // first tap, while the second tap is still waiting in the same frame.
  close->onClick.Add(close, [close] { close->gameObject()->SetActive(false); });
  // Two taps in one frame: the second lands on what is under the closed panel.
  Down({270, 480});
  Up({270, 480});
  Down({270, 480});
  Up({270, 480});
  Step();
  EXPECT_EQ(onPanel, 1);
  // Requires a new hit test for every press. If one result were reused for the whole frame, the
  // second tap would still go to the hidden button and this count would stay at 0.
  EXPECT_EQ(under, 1);
}

}  // namespace
}  // namespace fl::test
