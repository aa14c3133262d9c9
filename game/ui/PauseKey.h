#pragma once
// Escape (the phone's back button) pauses a level, and resumes it while the pause
// menu is open: the same as tapping the HUD's pause button or the menu's resume.
#include "engine/core/GameObject.h"

namespace fl {

class Button;

class PauseKey : public Behaviour {
 public:
  Ref<Button> pauseButton;   // the HUD's pause control
  Ref<Button> resumeButton;  // the pause menu's resume button
  Ref<GameObject> menu;      // the pause menu; open while active

  // What one press does now: opens the menu or closes it.
  void Press();

 protected:
  void Update() override;
};

}  // namespace fl
