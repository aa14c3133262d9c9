// How the on-screen stick is drawn, and when.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/input/JoystickSystem.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/JoystickDrawing.h"
#include "support/EngineFixture.h"

namespace fl {
namespace {

class JoystickDrawingTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    stick = GameObject::Create("Joystick")->AddComponent<Joystick>();
  }
  // Only queues the event; the stick sees it at the next Step. The fixed pointer id makes down,
  // move and up one and the same touch.
  static void Send(InputEvent::Kind kind, Vector2 pos) {
    InputEvent e;
    e.kind = kind;
    e.pointerId = 0;
    e.position = pos;
    Input::Queue(e);
  }

  Joystick* stick = nullptr;
  // 60% of 960 is 576, so y = 300 is well inside.
  const Vector2 start{200, 300};  // inside the default area (lower 60% of 540 x 960)
};

TEST_F(JoystickDrawingTest, DrawsOnlyWhileHeldInFloatingModeAndAlwaysInFixedMode) {
  DrawList2D list;
  Step();
  DrawJoystick(*stick, list);
  EXPECT_TRUE(list.vertices.empty());

  Send(InputEvent::Kind::PointerDown, start);
  Step();
  DrawJoystick(*stick, list);
  ASSERT_FALSE(list.vertices.empty());
  for (const DrawCommand2D& c : list.commands) EXPECT_EQ(c.texture, nullptr);
  for (const Vertex2D& v : list.vertices) EXPECT_LT(v.color.a, 1.0f) << "translucent";

  Send(InputEvent::Kind::PointerUp, start);
  Step();
  // Emptied so that vertices from the held stick cannot pass for those of the next drawing.
  list.Clear();
  // Nothing is held now, so whatever is drawn comes from the mode alone. No Step is needed in
  // between, as drawing goes by the stick's current fields.
  stick->mode = JoystickMode::Fixed;
  DrawJoystick(*stick, list);
  EXPECT_FALSE(list.vertices.empty());

  list.Clear();
  stick->visible = false;
  DrawJoystick(*stick, list);
  EXPECT_TRUE(list.vertices.empty()) << "a hidden stick draws nothing";
}

TEST_F(JoystickDrawingTest, TheKnobStaysOnTheBaseWhenDraggedBeyondItsRange) {
  Send(InputEvent::Kind::PointerDown, start);
  Step();
  // The finger goes four ranges to the right, but the knob's centre may go only one. The rightmost
  // vertex is then start.x + range + knob radius; an unclamped knob would reach three ranges
  // further.
  Send(InputEvent::Kind::PointerMove, start + Vector2(stick->handleRange * 4, 0));
  Step();
  DrawList2D list;
  DrawJoystick(*stick, list);
  float maxX = -1e9f;
  for (const Vertex2D& v : list.vertices) maxX = std::max(maxX, v.position.x);
  EXPECT_NEAR(maxX, start.x + stick->handleRange + stick->knobRadius, 1.0f)
      << "the knob is clamped to the base's rim, not drawn under the finger";
}

}  // namespace
}  // namespace fl
