#pragma once
// The autopilot's fingers on the touch screen: one holds the on-screen movement
// stick and drags its knob, the other taps buttons. Everything goes through
// Input::Queue, so the game sees exactly what a person's touches would give.
#include "engine/core/GameObject.h"

namespace fl {

class Joystick;

class AutoPilotHands {
 public:
  static constexpr int kStickFinger = 0;
  static constexpr int kTapFinger = 1;

  // Holds `joystick` with the stick finger and pushes the knob so its axes read
  // `axes` (each clamped to [-1, 1]); zero keeps the finger down at the base. The
  // finger is put down again whenever the stick it held is gone or was never
  // taken (the press landed on the UI or outside the stick's area). Once a
  // frame: a press is checked against the stick in the frame after it.
  void Steer(Joystick* joystick, Vector2 axes);
  // Lifts the stick finger (the figure stops in its next physics step).
  void ReleaseStick();
  bool holdingStick() const { return stickDown_; }

  // Puts the tap finger down at the centre of `button`'s screen rectangle; it is
  // lifted one frame later by Tick. False (and nothing queued) when the button
  // is not showing, not interactable, has no rectangle on the screen, or a tap is
  // still under way.
  bool Tap(const GameObject* button);
  bool tapping() const { return tapDown_; }
  // Once per frame, before Steer and Tap: lifts the tap finger of last frame's tap.
  void Tick();

  // The screen point a tap on `button` goes to; false when it has none on screen.
  static bool TapPoint(const GameObject* button, Vector2& out);

 private:
  // A point in the stick's area that is not over the UI; false when there is none.
  bool PickStickPoint(const Joystick* joystick, Vector2& out) const;

  Ref<Joystick> stick_;  // the stick the finger went down on
  bool stickDown_ = false;
  bool stickPressPending_ = false;  // pressed last frame; the stick answers this frame
  int stickCandidate_ = 0;          // which of the candidate points the last press used
  Vector2 stickBase_;               // screen pixels where the finger went down
  Vector2 stickKnob_;               // last position sent
  bool tapDown_ = false;            // the tap finger is down; lifted by the next Tick
  Vector2 tapPoint_;
};

}  // namespace fl
