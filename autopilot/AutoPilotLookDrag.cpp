#include "autopilot/AutoPilot.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "game/core/LevelManager.h"

namespace fl {

namespace {
constexpr int kLookFinger = 2;       // neither the stick's nor the tapping finger
constexpr int kLookDragFrames = 30;  // frames the finger moves
const Vector2 kLookDragStep{6, 2};   // pixels a frame: right and a little up
}  // namespace

bool AutoPilot::DragLookCamera() {
  LevelManager* level = LevelManager::instance.get();
  if (!level || !level->isInFight) {
    if (lookDragFrame_ > 0 && lookDragFrame_ <= kLookDragFrames) {
      InputEvent up;
      up.kind = InputEvent::Kind::PointerUp;
      up.pointerId = kLookFinger;
      up.position = lookDragAt_;
      Input::Queue(up);
    }
    lookDragFrame_ = 0;  // the next fight gets its drag
    return false;
  }
  if (lookDragFrame_ > kLookDragFrames) return false;
  InputEvent e;
  e.pointerId = kLookFinger;
  if (lookDragFrame_ == 0) {
    if (!AutoPilotHands::TapPoint(GameObject::Find("Look Drag Area"), lookDragAt_)) return false;
    e.kind = InputEvent::Kind::PointerDown;
    LogInfo("autopilot: drag the look camera");
  } else if (lookDragFrame_ < kLookDragFrames) {
    lookDragAt_ = lookDragAt_ + kLookDragStep;
    e.kind = InputEvent::Kind::PointerMove;
  } else {
    e.kind = InputEvent::Kind::PointerUp;
  }
  e.position = lookDragAt_;
  Input::Queue(e);
  ++lookDragFrame_;
  return true;
}

}  // namespace fl
