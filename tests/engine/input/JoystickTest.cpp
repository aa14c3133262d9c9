// The on-screen stick: drags, ownership, UI pointers, keys and scripted axes.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "support/EngineFixture.h"

namespace fl {
namespace {

using K = InputEvent::Kind;

class JoystickTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    stick = GameObject::Create("Joystick")->AddComponent<Joystick>();
  }
  // Both hooks are static and outlive the fixture, so they are cleared after every test; one left
  // set would change where the sticks of later tests can be grabbed.
  void TearDown() override {
    Joystick::isPointerOverUI = nullptr;
    Joystick::screenRectOf = nullptr;
    EngineFixture::TearDown();
  }
  static void Send(K kind, int id, Vector2 pos) {
    InputEvent e;
    e.kind = kind;
    e.pointerId = id;
    e.position = pos;
    Input::Queue(e);
  }
  // The keys all go into the queue before the next step, so a combination such as W and D arrives
  // within one frame.
  static void Keys(std::initializer_list<KeyCode> keys, bool down) {
    for (KeyCode k : keys) {
      InputEvent e;
      e.kind = down ? K::KeyDown : K::KeyUp;
      e.key = k;
      Input::Queue(e);
    }
  }

  Joystick* stick = nullptr;
  const Vector2 start{200, 300};  // inside the default area (lower 60% of 540 x 960)
};

TEST_F(JoystickTest, DragGivesAxesRelativeToWhereThePointerWentDown) {
  const float r = stick->handleRange;
  struct Case {
    const char* what;
    Vector2 drag;
    float h, v;
  };
  // Each axis is the drag divided by the handle range, with the length held to 1: 3r upward gives
  // 1, while (0.6r, -0.8r) has length 1 exactly and passes unchanged. The dead zone case is about
  // 0.036r long and reads as zero.
  const Case cases[] = {
      {"right by the handle range", {r, 0}, 1.0f, 0.0f},
      {"left by half", {-r * 0.5f, 0}, -0.5f, 0.0f},
      {"up beyond the range is clamped", {0, r * 3}, 0.0f, 1.0f},
      {"down-right diagonal", {r * 0.6f, -r * 0.8f}, 0.6f, -0.8f},
      {"inside the dead zone", {r * 0.03f, r * 0.02f}, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    Send(K::PointerDown, 0, start);
    Step();
    EXPECT_TRUE(stick->isHeld()) << c.what;
    EXPECT_EQ(stick->basePosition(), start) << "floating: the base appears under the finger";
    Send(K::PointerMove, 0, start + c.drag);
    Step();
    EXPECT_NEAR(stick->Horizontal(), c.h, 1e-4f) << c.what;
    EXPECT_NEAR(stick->Vertical(), c.v, 1e-4f) << c.what;
    Send(K::PointerUp, 0, start + c.drag);
    Step();
    EXPECT_FALSE(stick->isHeld());
    EXPECT_EQ(stick->Direction(), Vector2(0, 0)) << "released: " << c.what;
  }
}

TEST_F(JoystickTest, OnlyTheOwningPointerCounts) {
  const float r = stick->handleRange;
  Send(K::PointerDown, 0, start);
  Step();
  Send(K::PointerMove, 0, start + Vector2(r, 0));
  // Finger 1 drags left by a full range from its own press, so the stick would read -1 if it took
  // over.
  Send(K::PointerDown, 1, start + Vector2(50, 50));
  Send(K::PointerMove, 1, start + Vector2(50 - r, 50));  // last in the frame, but not the owner
  Step();
  EXPECT_EQ(stick->pointerId(), 0);
  EXPECT_NEAR(stick->Horizontal(), 1.0f, 1e-4f);

  Send(K::PointerUp, 1, start);  // the other finger lifting changes nothing
  Step();
  EXPECT_TRUE(stick->isHeld());
  EXPECT_NEAR(stick->Horizontal(), 1.0f, 1e-4f);

  Send(K::PointerUp, 0, start);
  Step();
  EXPECT_FALSE(stick->isHeld());
  Send(K::PointerMove, 2, start + Vector2(r, 0));  // a pointer that never went down on it
  Step();
  EXPECT_FALSE(stick->isHeld());
  EXPECT_EQ(stick->Horizontal(), 0.0f);
}

TEST_F(JoystickTest, PointerStartingOverUIOrOutsideTheAreaIsIgnored) {
  // Only pointer 0 counts as over UI, so pointer 2 can later press the very same spot and be
  // taken.
  Joystick::isPointerOverUI = [](int id, Vector2) { return id == 0; };
  Send(K::PointerDown, 0, start);
  Send(K::PointerMove, 0, start + Vector2(stick->handleRange, 0));
  Step();
  EXPECT_FALSE(stick->isHeld());
  EXPECT_EQ(stick->Horizontal(), 0.0f);

  // 60% of 960 is 576, and y grows upward, so 900 lies outside.
  const Vector2 top{200, 900};  // above the lower 60%
  Send(K::PointerDown, 1, top);
  Send(K::PointerMove, 1, top + Vector2(stick->handleRange, 0));
  Step();
  EXPECT_FALSE(stick->isHeld());

  Send(K::PointerDown, 2, start);  // not over UI, inside: taken
  Step();
  EXPECT_EQ(stick->pointerId(), 2);
}

TEST_F(JoystickTest, ObjectRectangleReplacesTheDefaultArea) {
  // The hook fills in the rectangle and returns true to have it used: (200, 300) now lies outside
  // and (50, 50) inside.
  Joystick::screenRectOf = [](const GameObject*, Vector4& r) {
    r = {0, 0, 100, 100};
    return true;
  };
  Send(K::PointerDown, 0, start);  // inside the default area, outside the object's
  Step();
  EXPECT_FALSE(stick->isHeld());
  Send(K::PointerDown, 1, {50, 50});
  Step();
  EXPECT_TRUE(stick->isHeld());
}

TEST_F(JoystickTest, KeysGiveUnitAxesAndNormalisedDiagonals) {
  struct Case {
    std::initializer_list<KeyCode> keys;
    float h, v;
  };
  // One over the square root of two, so a diagonal has length 1 like a single key.
  const float d = 0.70710678f;
  const Case cases[] = {
      {{KeyCode::W}, 0, 1},
      {{KeyCode::S}, 0, -1},
      {{KeyCode::A}, -1, 0},
      {{KeyCode::RightArrow}, 1, 0},
      {{KeyCode::W, KeyCode::D}, d, d},
      {{KeyCode::DownArrow, KeyCode::LeftArrow}, -d, -d},
      {{KeyCode::W, KeyCode::S}, 0, 0},
  };
  for (const Case& c : cases) {
    Keys(c.keys, true);
    Step();
    EXPECT_NEAR(stick->Horizontal(), c.h, 1e-5f);
    EXPECT_NEAR(stick->Vertical(), c.v, 1e-5f);
    Keys(c.keys, false);
    Step();
    EXPECT_EQ(stick->Direction(), Vector2(0, 0));
  }
}

TEST_F(JoystickTest, ScriptedAxesAddToTheStickAndTheSumIsClamped) {
  InputEvent e;
  e.kind = K::JoystickAxes;
  e.axes = {0.5f, -0.25f};
  Input::Queue(e);
  Step();
  EXPECT_FLOAT_EQ(stick->Horizontal(), 0.5f);
  EXPECT_FLOAT_EQ(stick->Vertical(), -0.25f);
  // The scripted 0.5 still holds and D adds 1, so the sum 1.5 is cut to 1. Each axis is limited on
  // its own: (1, -0.25) is slightly longer than 1 and y stays as it was.
  Keys({KeyCode::D}, true);
  Step();
  EXPECT_FLOAT_EQ(stick->Horizontal(), 1.0f);
  EXPECT_FLOAT_EQ(stick->Vertical(), -0.25f);
}

TEST_F(JoystickTest, AxesAreReadyBeforeUpdateInTheFrameOfTheInput) {
  struct Reader : Behaviour {
    Joystick* stick = nullptr;
    // Starts at -1, a value W does not produce, so an Update that never ran fails the test as
    // surely as one that read a stale 0.
    float seen = -1;
    void Update() override { seen = stick->Vertical(); }
  };
  auto* reader = GameObject::Create("Reader")->AddComponent<Reader>();
  reader->stick = stick;
  Keys({KeyCode::W}, true);
  Step();
  EXPECT_EQ(reader->seen, 1.0f);
}

TEST_F(JoystickTest, DisablingReleasesAndZeroesTheAxes) {
  Send(K::PointerDown, 0, start);
  Send(K::PointerMove, 0, start + Vector2(0, stick->handleRange));
  Step();
  ASSERT_NEAR(stick->Vertical(), 1.0f, 1e-4f);
  // Takes effect at once, as the checks below run without a step. The finger is still down, yet
  // its next move must not bring the axes back.
  stick->SetEnabled(false);
  EXPECT_FALSE(stick->isHeld());
  EXPECT_EQ(stick->Vertical(), 0.0f);
  Send(K::PointerMove, 0, start + Vector2(stick->handleRange, 0));
  Step();
  EXPECT_EQ(stick->Horizontal(), 0.0f);
}

TEST_F(JoystickTest, FixedModeDragsFromTheFixedBase) {
  stick->mode = JoystickMode::Fixed;
  // fixedPosition is a fraction of the screen. In floating mode the press below would set the base
  // under itself and read 0; against a fixed base, half a range to the right gives 0.5 in the same
  // frame.
  const Vector2 base{stick->fixedPosition.x * 540, stick->fixedPosition.y * 960};
  Send(K::PointerDown, -1, base + Vector2(stick->handleRange * 0.5f, 0));
  Step();
  EXPECT_EQ(stick->basePosition(), base);
  EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4f) << "a press off-centre deflects at once";
}

}  // namespace
}  // namespace fl
