#pragma once
// A full-screen drag area of the UI: how far the pointer that pressed it moved
// during the last frame, for the look camera.
#include "engine/core/GameObject.h"
#include "engine/ui/PointerEvents.h"

namespace fl {

class FixedTouchField : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
 public:
  Vector2 TouchDist;   // pointer movement during the last frame, screen pixels; zero while not pressed
  Vector2 PointerOld;  // pointer position at the last frame, screen pixels
  int PointerId = -1;  // the pointer that pressed: -1 the mouse, 0.. a finger id
  bool Pressed = false;

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;

 protected:
  void Update() override;
};

}  // namespace fl
