#pragma once
// The pause button and the pause menu's buttons.
#include "engine/core/GameObject.h"

namespace fl {

class PauseMenuScript : public Behaviour {
 public:
  Ref<GameObject> pauseMenu;  // the menu the pause button shows and resume hides; may be empty

  // Pauses the game and shows the menu in front of the rest of its canvas.
  void PauseButtonFunction();
  // Resumes the game and hides the menu.
  void ResumeButtonFunction();
  // Back to the main menu; the game is resumed right after the change is requested,
  // since the scene change waits in game time.
  void MainMenuButtonFunction();
};

}  // namespace fl
