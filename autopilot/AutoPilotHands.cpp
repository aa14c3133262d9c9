#include "autopilot/AutoPilotHands.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace fl {

namespace {

// Where the stick finger may go down, as fractions of the stick's area: the
// lower middle first, where a thumb rests, then spots around it.
constexpr Vector2 kStickPoints[] = {{0.5f, 0.3f},  {0.5f, 0.12f}, {0.22f, 0.25f}, {0.78f, 0.25f},
                                    {0.5f, 0.55f}, {0.15f, 0.6f}, {0.85f, 0.6f}};
constexpr int kStickPointCount = static_cast<int>(sizeof kStickPoints / sizeof kStickPoints[0]);

void Send(InputEvent::Kind kind, int finger, Vector2 at) {
  InputEvent e;
  e.kind = kind;
  e.pointerId = finger;
  e.position = at;
  Input::Queue(e);
}

bool OverUI(Vector2 p) {
  Engine* engine = Engine::TryGet();
  EventSystem* events = engine ? engine->FindModule<EventSystem>() : nullptr;
  return events && events->IsScreenPointOverUI(p);
}

}  // namespace

bool AutoPilotHands::PickStickPoint(const Joystick* joystick, Vector2& out) const {
  const Vector4 area = joystick->ScreenArea();
  // A fixed stick measures from its drawn base: the thumb goes down right on it.
  if (joystick->mode == JoystickMode::Fixed) {
    const Vector2 b = joystick->basePosition();
    const bool inside = b.x >= area.x && b.x < area.x + area.z && b.y >= area.y && b.y < area.y + area.w;
    if (inside && !OverUI(b)) {
      out = b;
      return true;
    }
  }
  for (int k = 0; k < kStickPointCount; ++k) {
    // Start from the candidate after the one that failed last, so a covered
    // spot is not pressed over and over.
    const Vector2 f = kStickPoints[(stickCandidate_ + k) % kStickPointCount];
    const Vector2 p{area.x + f.x * area.z, area.y + f.y * area.w};
    if (!OverUI(p)) {
      out = p;
      return true;
    }
  }
  return false;
}

void AutoPilotHands::Steer(Joystick* joystick, Vector2 axes) {
  if (!joystick || !joystick->isActiveAndEnabled()) {
    ReleaseStick();
    return;
  }
  if (stickDown_ && stickPressPending_) {
    // The press went in last frame; the stick has read it by now.
    stickPressPending_ = false;
    if (!(joystick->isHeld() && joystick->pointerId() == kStickFinger)) {
      ++stickCandidate_;
      ReleaseStick();
    }
  }
  const bool lost = stickDown_ && !stickPressPending_ &&
                    (stick_.get() != joystick || !joystick->isHeld() || joystick->pointerId() != kStickFinger);
  if (lost) ReleaseStick();
  if (!stickDown_) {
    Vector2 at;
    if (!PickStickPoint(joystick, at)) return;
    Send(InputEvent::Kind::PointerDown, kStickFinger, at);
    stick_ = joystick;
    stickDown_ = true;
    stickPressPending_ = true;
    stickBase_ = at;
    stickKnob_ = at;
  }
  const Vector2 a{Mathf::Clamp(axes.x, -1.0f, 1.0f), Mathf::Clamp(axes.y, -1.0f, 1.0f)};
  // A fixed stick measures from its base, not from where the finger went down.
  const Vector2 base = joystick->mode == JoystickMode::Fixed ? joystick->basePosition() : stickBase_;
  const Vector2 knob = base + a * joystick->handleRange;
  if (knob != stickKnob_) {
    Send(InputEvent::Kind::PointerMove, kStickFinger, knob);
    stickKnob_ = knob;
  }
}

void AutoPilotHands::ReleaseStick() {
  if (stickDown_) Send(InputEvent::Kind::PointerUp, kStickFinger, stickKnob_);
  stickDown_ = false;
  stickPressPending_ = false;
  stick_ = nullptr;
}

bool AutoPilotHands::TapPoint(const GameObject* button, Vector2& out) {
  if (!button || !button->activeInHierarchy()) return false;
  if (auto* b = button->GetComponent<Button>())
    if (!b->isActiveAndEnabled() || !b->IsInteractable()) return false;
  auto* rt = button->GetComponent<RectTransform>();
  if (!rt) return false;
  Canvas* canvas = rt->rootCanvas();
  if (!canvas || !canvas->isActiveAndEnabled()) return false;
  const Rect r = rt->GetWorldRect();
  if (r.width <= 0 || r.height <= 0) return false;
  const Vector2 c = r.center();
  const Vector2 screen = Input::screenSize();
  if (c.x < 0 || c.y < 0 || c.x >= screen.x || c.y >= screen.y) return false;
  out = c;
  return true;
}

bool AutoPilotHands::Tap(const GameObject* button) {
  if (tapDown_) return false;
  Vector2 at;
  if (!TapPoint(button, at)) return false;
  Send(InputEvent::Kind::PointerDown, kTapFinger, at);
  tapDown_ = true;
  tapPoint_ = at;
  return true;
}

void AutoPilotHands::Tick() {
  if (!tapDown_) return;
  Send(InputEvent::Kind::PointerUp, kTapFinger, tapPoint_);
  tapDown_ = false;
}

}  // namespace fl
