#pragma once
// Turns the frame's pointer input into UI events: each pointer (the mouse and
// every finger) is hit-tested against the UI (topmost graphic first) and its
// press, release, click, drag, enter and exit go to the components that
// implement the matching handler (see PointerEvents.h). Runs at the start of
// each frame, after the input state has been rolled.
#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"

namespace fl {

class GameObject;
struct InputEvent;

class EventSystem : public EngineModule {
 public:
  // Also connects the on-screen joystick, so a press on the UI never moves the stick.
  EventSystem();
  static EventSystem& current();

  int order() const override { return 100; }
  void OnFrameStart() override;

  // Pixels a pressed pointer must move before a drag begins.
  float pixelDragThreshold = 10.0f;

  // The pointer (-1 the mouse, 0.. a finger that is down) is over a UI raycast
  // target, as of this frame's input.
  bool IsPointerOverGameObject(int pointerId = -1) const;
  // The raycast target under that pointer, or nullptr.
  GameObject* hoveredObject(int pointerId = -1) const;
  // Any UI raycast target at a screen point, against the UI as it is now.
  bool IsScreenPointOverUI(Vector2 screen) { return RaycastNow(screen) != nullptr; }

  // Handles one pointer event now (OnFrameStart does this for each of the
  // frame's input events); other kinds of event are ignored.
  void ProcessEvent(const InputEvent& e);

  // Set by whatever can cover the whole screen (the stand-in SDKs' full-screen
  // ad): while it returns true the frame's pointers go to the cover, not the UI.
  static inline bool (*screenCovered)() = nullptr;

 private:
  struct Pointer {
    int id = -1;
    bool known = false;  // a position has been seen
    bool down = false;
    bool dragging = false;
    bool eligibleForClick = false;
    bool released = false;  // a finger lifted this frame, forgotten at the next one
    Vector2 position, delta, pressPosition;
    Ref<GameObject> hit;    // topmost target under it
    Ref<GameObject> enter;  // object that got the last enter
    Ref<GameObject> press;  // receiver of down/up (and click)
    Ref<GameObject> drag;   // receiver of drag events
  };
  Pointer& PointerFor(int id);
  const Pointer* FindPointer(int id) const;
  GameObject* RaycastNow(Vector2 position);
  void UpdateHover(Pointer& p, GameObject* newEnter, PointerEventData& data);
  PointerEventData MakeData(const Pointer& p) const;

  std::vector<Pointer> pointers_;
  // Handler calls counted when this frame last laid the UI out (UINT64_MAX: not yet).
  uint64_t laidOutAtCalls_ = UINT64_MAX;
};

}  // namespace fl
