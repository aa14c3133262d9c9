#pragma once
// The pause menu's buttons.
#include "engine/core/GameObject.h"

namespace fl {

class PauseMenuScript : public Behaviour {
 public:
  void ResumeButtonFunction();
  // Back to the main menu; the game is resumed right after the change is requested,
  // since the scene change waits in game time.
  void MainMenuButtonFunction();
};

}  // namespace fl
