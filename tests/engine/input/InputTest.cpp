// Per-frame keyboard, mouse and touch state built from queued events.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "support/EngineFixture.h"

namespace fl {
namespace {

// The getters show the last applied frame, so the tests queue events, call Step to have them
// applied, and only then check.
class InputTest : public test::EngineFixture {
 protected:
  static InputEvent Key(KeyCode k, bool down) {
    InputEvent e;
    e.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
    e.key = k;
    return e;
  }
  // Pointer -1 stands for the mouse and ids from 0 up for fingers, so the same event kinds drive
  // both.
  static InputEvent Pointer(InputEvent::Kind kind, int id, Vector2 pos) {
    InputEvent e;
    e.kind = kind;
    e.pointerId = id;
    e.position = pos;
    return e;
  }
};

TEST_F(InputTest, KeyEdgesLastOneFrame) {
  Input::Queue(Key(KeyCode::W, true));
  Step();
  EXPECT_TRUE(Input::GetKey(KeyCode::W));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::W));
  EXPECT_TRUE(Input::anyKey());

  // Nothing is queued for this frame, so the held state has to carry over by itself while the down
  // edge is dropped.
  Step();
  EXPECT_TRUE(Input::GetKey(KeyCode::W));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::W)) << "down only on the first frame";

  Input::Queue(Key(KeyCode::W, false));
  Step();
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
  Step();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::W));
  EXPECT_FALSE(Input::anyKey());
}

// The down edge comes from the key going from up to held, not from the event, so a KeyDown for a
// key already held changes nothing.
TEST_F(InputTest, RepeatedKeyDownWhileHeldGivesNoNewEdge) {
  Input::Queue(Key(KeyCode::F5, true));
  Step();
  Input::Queue(Key(KeyCode::F5, true));  // window-system key repeat
  Step();
  EXPECT_TRUE(Input::GetKey(KeyCode::F5));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::F5));
}

TEST_F(InputTest, TouchGoesThroughItsPhasesAndIsRemovedAfterEnded) {
  using K = InputEvent::Kind;
  Input::Queue(Pointer(K::PointerDown, 0, {100, 200}));
  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(100, 200));

  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, 0));

  // The delta runs from the last frame's position to the final one: (130, 190) minus (100, 200) is
  // (30, -10). Counting just the last move would give (20, -5).
  Input::Queue(Pointer(K::PointerMove, 0, {110, 195}));
  Input::Queue(Pointer(K::PointerMove, 0, {130, 190}));
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(30, -10)) << "all moves of the frame add up";

  // The up event carries a position of its own, so its last step from 130 to 131 still counts. The
  // ended touch stays listed for this one frame so that readers can see it go.
  Input::Queue(Pointer(K::PointerUp, 0, {131, 190}));
  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(1, 0));

  Step();
  EXPECT_EQ(Input::touchCount(), 0);
}

// A tap shorter than a frame is stretched over two: Began now, Ended in the next frame without a
// further event. Code that waits for either phase would otherwise miss quick taps.
TEST_F(InputTest, TouchDownAndUpInOneFrameStillShowsBegan) {
  using K = InputEvent::Kind;
  Input::Queue(Pointer(K::PointerDown, 3, {10, 10}));
  Input::Queue(Pointer(K::PointerUp, 3, {10, 10}));
  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  // GetTouch takes an index into the current touches, not a finger id: finger 3 sits at index 0.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Step();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, TwoFingersAreTrackedSeparately) {
  using K = InputEvent::Kind;
  Input::Queue(Pointer(K::PointerDown, 0, {10, 10}));
  Input::Queue(Pointer(K::PointerDown, 1, {300, 300}));
  Step();
  Input::Queue(Pointer(K::PointerMove, 1, {305, 300}));
  Step();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(1).deltaPosition, Vector2(5, 0));
  // The empty touch has fingerId 0, which is also a real finger's id, so touchCount is the way to
  // tell whether an index holds a touch.
  EXPECT_EQ(Input::GetTouch(7).fingerId, 0) << "out of range gives an empty touch";
}

TEST_F(InputTest, FirstFingerActsAsTheMouseWhenSimulated) {
  using K = InputEvent::Kind;
  ASSERT_TRUE(Input::simulateMouseWithTouches);
  Input::Queue(Pointer(K::PointerDown, 0, {50, 60}));
  Input::Queue(Pointer(K::PointerDown, 1, {400, 400}));
  Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::mousePosition(), Vector2(50, 60)) << "the second finger does not move the mouse";

  Input::Queue(Pointer(K::PointerUp, 0, {55, 60}));
  Step();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));

  // The flag is static and outlives the test, so it is put back right after the step that applies
  // the event, before the checks.
  Input::simulateMouseWithTouches = false;
  Input::Queue(Pointer(K::PointerDown, 2, {70, 70}));
  Step();
  Input::simulateMouseWithTouches = true;
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::mousePosition(), Vector2(55, 60));
}

TEST_F(InputTest, MouseButtonEdges) {
  using K = InputEvent::Kind;
  Input::Queue(Pointer(K::PointerDown, -1, {1, 2}));
  Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetMouseButtonDown(1));
  EXPECT_EQ(Input::touchCount(), 0) << "the mouse is not a touch";
  Input::Queue(Pointer(K::PointerMove, -1, {8, 9}));
  Step();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::mousePosition(), Vector2(8, 9));
}

TEST_F(InputTest, KeyNames) {
  struct Case {
    const char* name;
    KeyCode key;
  };
  // Letters match in either case, F keys run from F1 to F12, two names may give the same key, and
  // the unknown names here, the empty one included, give None.
  const Case cases[] = {
      {"a", KeyCode::A},
      {"Z", KeyCode::Z},
      {"0", KeyCode::Alpha0},
      {"9", KeyCode::Alpha9},
      {"space", KeyCode::Space},
      {"return", KeyCode::Return},
      {"enter", KeyCode::Return},
      {"escape", KeyCode::Escape},
      {"up", KeyCode::UpArrow},
      {"down", KeyCode::DownArrow},
      {"left", KeyCode::LeftArrow},
      {"right", KeyCode::RightArrow},
      {"lshift", KeyCode::LeftShift},
      {"f1", KeyCode::F1},
      {"F12", KeyCode::F12},
      {"f13", KeyCode::None},
      {"f0", KeyCode::None},
      {"jump", KeyCode::None},
      {"", KeyCode::None},
      {"aa", KeyCode::None},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyCodeFromName(c.name), c.key) << c.name;
}

TEST_F(InputTest, FrameSourceEventsAreSeenInTheSameFrame) {
  int calls = 0;
  // The source runs once per frame before the queue is applied, so the Space queued in its second
  // call is already down in that step. It holds calls by reference and must be removed before the
  // test returns.
  Input::SetFrameSource([&] {
    if (++calls == 2) Input::Queue(Key(KeyCode::Space, true));
  });
  Step();
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  ASSERT_EQ(Input::frameEvents().size(), 1u);
  EXPECT_EQ(Input::frameEvents()[0].key, KeyCode::Space);
  Input::SetFrameSource(nullptr);
  Step();
  EXPECT_EQ(calls, 2);
}

TEST_F(InputTest, ScriptedAxesPersistUntilChanged) {
  InputEvent e;
  e.kind = InputEvent::Kind::JoystickAxes;
  // Only y is out of range: -2 becomes -1 while 0.5 passes unchanged. The event is sent once and
  // three frames follow.
  e.axes = {0.5f, -2.0f};
  Input::Queue(e);
  Step(3);
  EXPECT_EQ(Input::scriptedAxes(), Vector2(0.5f, -1.0f)) << "clamped to [-1, 1], kept across frames";
}

TEST_F(InputTest, QuitEventStopsTheEngine) {
  InputEvent e;
  e.kind = InputEvent::Kind::Quit;
  Input::Queue(e);
  EXPECT_FALSE(engine->quitRequested());
  Step();
  EXPECT_TRUE(engine->quitRequested());
}

TEST_F(InputTest, ResetForgetsStateButKeepsTheScreenSize) {
  Input::SetScreenSize({1080, 1920});
  Input::Queue(Key(KeyCode::A, true));
  Step();
  Input::Queue(Key(KeyCode::B, true));  // still queued at the reset
  Input::Reset();
  EXPECT_FALSE(Input::GetKey(KeyCode::A));
  EXPECT_EQ(Input::screenSize(), Vector2(1080, 1920));
  Step();
  EXPECT_FALSE(Input::GetKey(KeyCode::B));
  // The size survives a reset, so later tests could inherit it; 540 x 960 is what the joystick
  // tests count on.
  Input::SetScreenSize({540, 960});
}

// The engine has no idea input exists; input's hooks still reset it for every new
// engine and apply the queue as each frame begins.
TEST_F(InputTest, EveryNewEngineStartsWithNoInputHeldAndEachFrameAppliesTheQueue) {
  Input::Queue(Key(KeyCode::A, true));
  EXPECT_FALSE(Input::GetKey(KeyCode::A)) << "queued input waits for the next frame";
  Step();
  EXPECT_TRUE(Input::GetKey(KeyCode::A));
  Input::Queue(Key(KeyCode::B, true));  // never applied by this engine
  engine.reset();
  EXPECT_TRUE(Input::GetKey(KeyCode::A)) << "nothing resets input between two engines";
  engine = std::make_unique<Engine>();
  EXPECT_FALSE(Input::GetKey(KeyCode::A)) << "the key held under the last engine is gone";
  // B needs a frame to prove anything: before one, even a surviving event would read as not held.
  engine->RunFrames(1);
  EXPECT_FALSE(Input::GetKey(KeyCode::B)) << "and so is what it had queued";
}

}  // namespace
}  // namespace fl
