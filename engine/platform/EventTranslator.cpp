/*
 * Turns raw mouse, finger, key and quit input into InputEvents, appended to one list in call order
 * until the owner clears it. Mouse positions are scaled from window to drawable units and finger
 * positions from the unit range, both with y flipped. Fingers take slots in a fixed table, and the
 * slot index is the pointer id; the mouse uses -1.
 */
#include "engine/platform/EventTranslator.h"

namespace fl {

void EventTranslator::SetSizes(Vector2 windowSize, Vector2 drawableSize) {
  // Each size is checked on its own and the old one kept if the new is not positive, so ToScreen
  // never divides by zero.
  if (windowSize.x > 0 && windowSize.y > 0) window_ = windowSize;
  if (drawableSize.x > 0 && drawableSize.y > 0) drawable_ = drawableSize;
}

Vector2 EventTranslator::ToScreen(float x, float y) const {
  const float sx = drawable_.x / window_.x;
  const float sy = drawable_.y / window_.y;
  // With a 540x960 window and a 1080x1920 drawable, (100, 200) becomes (200, 1520).
  return {x * sx, drawable_.y - y * sy};
}

void EventTranslator::MouseButton(bool down, float x, float y) {
  InputEvent e;
  e.kind = down ? InputEvent::Kind::PointerDown : InputEvent::Kind::PointerUp;
  e.pointerId = -1;
  e.position = ToScreen(x, y);
  events_.push_back(e);
}

void EventTranslator::MouseMove(float x, float y) {
  InputEvent e;
  e.kind = InputEvent::Kind::PointerMove;
  e.pointerId = -1;
  e.position = ToScreen(x, y);
  events_.push_back(e);
}

// A lifted finger leaves its id behind in the table, so the used flag has to be tested too.
int EventTranslator::SlotOf(int64_t fingerId) const {
  for (int i = 0; i < MaxFingers; ++i)
    if (fingerUsed_[i] && fingerIds_[i] == fingerId) return i;
  return -1;
}

int EventTranslator::activeFingers() const {
  int n = 0;
  for (bool used : fingerUsed_) n += used ? 1 : 0;
  return n;
}

void EventTranslator::Finger(int64_t fingerId, TouchPhase phase, float nx, float ny) {
  InputEvent e;
  e.position = {nx * drawable_.x, (1.0f - ny) * drawable_.y};
  int slot = SlotOf(fingerId);
  switch (phase) {
    case TouchPhase::Began:
      // A second Began for a finger already down keeps its slot.
      if (slot < 0) {
        for (int i = 0; i < MaxFingers; ++i) {
          if (!fingerUsed_[i]) {
            slot = i;
            fingerUsed_[i] = true;
            fingerIds_[i] = fingerId;
            break;
          }
        }
      }
      if (slot < 0) return;  // more fingers than we track: ignored
      e.kind = InputEvent::Kind::PointerDown;
      break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      if (slot < 0) return;
      e.kind = InputEvent::Kind::PointerMove;
      break;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      if (slot < 0) return;
      fingerUsed_[slot] = false;
      e.kind = InputEvent::Kind::PointerUp;
      break;
  }
  e.pointerId = slot;
  events_.push_back(e);
}

void EventTranslator::Key(KeyCode key, bool down) {
  if (key == KeyCode::None) return;
  InputEvent e;
  e.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
  e.key = key;
  events_.push_back(e);
}

void EventTranslator::Quit() {
  InputEvent e;
  e.kind = InputEvent::Kind::Quit;
  events_.push_back(e);
}

}  // namespace fl
