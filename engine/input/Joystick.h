#pragma once
// The on-screen movement stick: two axes in [-1, 1] from a pointer dragged inside
// its area, from WASD / arrow keys and from scripted axes, summed and clamped.
//
// A pointer (mouse or finger) that goes down inside the area, and not over the UI,
// takes the stick and owns it until it goes up; other pointers are ignored
// meanwhile. In Floating mode the base appears where the pointer went down; in
// Fixed mode it stays at `fixedPosition` and is always drawn. The stick is read
// at the start of the frame, so every Update and FixedUpdate of a frame sees the
// same axes.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace fl {

enum class JoystickMode { Fixed, Floating };

class Joystick : public Behaviour {
 public:
  JoystickMode mode = JoystickMode::Floating;
  // Deflection (fraction of full) below which the pointer gives no axes at all.
  float deadZone = 0.05f;
  // Drag distance in screen pixels that gives full deflection; also the base radius.
  float handleRange = 80.0f;
  // Where a drag may start: normalised screen rectangle x, y, width, height with
  // the origin bottom-left (default: the lower 60% of the screen). Replaced by the
  // object's own rectangle when `screenRectOf` gives one.
  Vector4 area{0, 0, 1, 0.6f};
  // Normalised centre of the base in Fixed mode.
  Vector2 fixedPosition{0.5f, 0.18f};
  bool useKeyboard = true;   // WASD and arrow keys
  bool visible = true;       // draw base and knob (the renderer draws them, JoystickSystem::draw)
  float knobRadius = 30.0f;  // pixels
  Color baseColor = Color(1, 1, 1, 0.22f);
  Color ringColor = Color(1, 1, 1, 0.55f);
  Color knobColor = Color(1, 1, 1, 0.75f);

  // Axes of this frame; 0 while the behaviour is disabled.
  float Horizontal() const { return axes_.x; }
  float Vertical() const { return axes_.y; }
  Vector2 Direction() const { return axes_; }

  // True while a pointer owns the stick; its id (-1 the mouse), -2 when none.
  bool isHeld() const { return pointerId_ != kNoPointer; }
  int pointerId() const { return pointerId_; }
  // Screen pixels, origin bottom-left.
  Vector2 basePosition() const { return base_; }
  Vector2 knobPosition() const { return knob_; }
  // The area in screen pixels: x, y, width, height.
  Vector4 ScreenArea() const;

  // Set by the UI: true when a pointer going down at `pos` is over a UI element,
  // so the stick leaves it to the UI.
  static inline std::function<bool(int pointerId, Vector2 pos)> isPointerOverUI;
  // Set by the UI: the screen rectangle (pixels x, y, width, height) of an object
  // that has a rectangle of its own; false when it has none.
  static inline std::function<bool(const GameObject* go, Vector4& screenRect)> screenRectOf;

  // Engine side, called by JoystickSystem.
  void Poll();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  static constexpr int kNoPointer = -2;
  void Release();

  int pointerId_ = kNoPointer;
  Vector2 base_;  // pixels
  Vector2 knob_;  // pixels, the owning pointer's position
  Vector2 axes_;
};

}  // namespace fl
