#pragma once
// Pointer events the event system delivers to components, and the interfaces a
// component implements to receive them. An event goes to every enabled component
// on the hit object that implements its interface, or, when none does, to the
// nearest ancestor that has one (enter and exit go to each object entered or left).
#include "engine/core/Math.h"

namespace fl {

class GameObject;

// What a handler is told about the pointer.
struct PointerEventData {
  int pointerId = -1;     // -1 the mouse, 0.. fingers
  Vector2 position;       // screen pixels, origin bottom-left
  Vector2 delta;          // movement since the pointer's previous event
  Vector2 pressPosition;  // where the pointer went down
  int button = 0;         // 0 the primary button (fingers are always 0)
  bool dragging = false;  // a drag has begun (moved past the drag threshold)
  // Objects involved; valid during the call only.
  GameObject* pointerEnter = nullptr;           // topmost raycast target under the pointer
  GameObject* pointerPress = nullptr;           // the object that received the press
  GameObject* pointerDrag = nullptr;            // the object receiving drag events
  GameObject* pointerCurrentRaycast = nullptr;  // hit at this event's position
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& e) = 0;
};
// Sent to the object that received the press, wherever the pointer is released.
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& e) = 0;
};
// Press and release on the same object (and no drag that moved the press away).
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& e) = 0;
};
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(const PointerEventData& e) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(const PointerEventData& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(const PointerEventData& e) = 0;
};

}  // namespace fl
