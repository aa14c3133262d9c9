#include "game/presentation/FixedTouchField.h"

#include "engine/input/Input.h"

namespace fl {

void FixedTouchField::OnPointerDown(const PointerEventData& e) {
  Pressed = true;
  PointerId = e.pointerId;
  PointerOld = e.position;
}

void FixedTouchField::OnPointerUp(const PointerEventData& /*e*/) { Pressed = false; }

void FixedTouchField::Update() {
  if (!Pressed) {
    TouchDist = Vector2::zero();
    return;
  }
  // The finger that pressed is looked up by its id, not by its place in the touch
  // list: when an earlier finger lifts, the list closes up and a place would name
  // another finger. The mouse, or a finger already gone, reads the mouse pointer.
  Vector2 position = Input::mousePosition();
  for (const Touch& t : Input::touches()) {
    if (t.fingerId == PointerId) {
      position = t.position;
      break;
    }
  }
  TouchDist = position - PointerOld;
  PointerOld = position;
}

}  // namespace fl
