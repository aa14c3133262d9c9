#pragma once
// Turns window-system input (mouse, fingers, keys, window close) into the engine's
// InputEvents: screen pixels with the origin bottom-left, fingers numbered from 0.
// Kept free of SDL so the rules can be tested without a window.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace fl {

class EventTranslator {
 public:
  static constexpr int MaxFingers = 10;

  // Size of the window in its own coordinates (mouse events use them) and of the
  // drawable in pixels (what the engine calls the screen). Both must be positive.
  void SetSizes(Vector2 windowSize, Vector2 drawableSize);
  Vector2 drawableSize() const { return drawable_; }

  // Mouse position in window coordinates, origin top-left.
  void MouseButton(bool down, float x, float y);
  void MouseMove(float x, float y);
  // A finger with the window system's id; x and y normalised to [0, 1], origin top-left.
  // Fingers get the lowest free pointer id at touch-down and keep it until lift.
  void Finger(int64_t fingerId, TouchPhase phase, float nx, float ny);
  void Key(KeyCode key, bool down);
  void Quit();

  // Events produced since the last Clear, in order.
  std::vector<InputEvent>& events() { return events_; }
  void Clear() { events_.clear(); }
  int activeFingers() const;

 private:
  Vector2 ToScreen(float x, float y) const;
  int SlotOf(int64_t fingerId) const;

  Vector2 window_{540, 960};
  Vector2 drawable_{540, 960};
  int64_t fingerIds_[MaxFingers] = {};
  bool fingerUsed_[MaxFingers] = {};
  std::vector<InputEvent> events_;
};

}  // namespace fl
