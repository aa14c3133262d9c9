#pragma once
// Keyboard, mouse and touch state for the frame, fed by the window's events or by
// a scripted source in headless runs. The same path serves both, so a script
// drives the game exactly as a person would.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace fl {

enum class KeyCode : int {
  None = 0,
  A = 'a', B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0 = '0', Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Space = ' ', Return = '\r', Escape = 27, Backspace = 8, Tab = '\t',
  UpArrow = 1000, DownArrow, LeftArrow, RightArrow, LeftShift, RightShift, LeftControl, RightControl,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};
// "a", "space", "up", "escape", "f1" ... ; KeyCode::None when unknown.
KeyCode KeyCodeFromName(std::string_view name);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;       // screen pixels, origin bottom-left
  Vector2 deltaPosition;  // movement since the last frame
  TouchPhase phase = TouchPhase::Began;
};

// Input events as the window or a script delivers them. Screen coordinates are
// pixels with the origin at the bottom-left corner. A Quit event asks the running
// engine to stop (Engine::Quit) when it is applied.
struct InputEvent {
  enum class Kind { KeyDown, KeyUp, PointerDown, PointerMove, PointerUp, JoystickAxes, Quit };
  Kind kind = Kind::KeyDown;
  KeyCode key = KeyCode::None;
  int pointerId = -1;  // -1 the mouse, 0.. fingers
  Vector2 position;
  Vector2 axes;  // JoystickAxes: horizontal, vertical in [-1, 1]
};

class Input {
 public:
  static bool GetKey(KeyCode k);
  static bool GetKeyDown(KeyCode k);  // pressed this frame
  static bool GetKeyUp(KeyCode k);
  static bool anyKey();

  static Vector2 mousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);

  static int touchCount();
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();
  // When on, touches also act as the mouse (first finger = button 0).
  static inline bool simulateMouseWithTouches = true;

  // Axes forced by a script (JoystickAxes events); the on-screen joystick adds them
  // to its own. Zero when no script sets them.
  static Vector2 scriptedAxes();

  // Screen size in pixels, set by the window (or the headless default 540 x 960).
  static Vector2 screenSize();
  static void SetScreenSize(Vector2 size);

  // Feeding: events queued now are applied at the start of the next frame.
  static void Queue(const InputEvent& e);
  // A scripted source, called at the start of BeginFrame before the queue is
  // applied, so what it queues is seen in that same frame. One source at a time;
  // an empty function removes it. Reset removes it too.
  static void SetFrameSource(std::function<void()> source);
  // Engine: applies queued events and rolls the per-frame state; called at frame start.
  static void BeginFrame();
  // Forgets every key, button, touch, queued event and the frame source; keeps the
  // screen size (the window may have set it before the engine started).
  static void Reset();
  // Events applied at the start of this frame, in order (for the UI event system).
  static const std::vector<InputEvent>& frameEvents();
};

}  // namespace fl
