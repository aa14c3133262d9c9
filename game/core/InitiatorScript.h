#pragma once
// The boot scene's start-up: waits for the ad service, starts analytics, then
// loads the main menu scene.
#include "engine/core/GameObject.h"
#include "game/core/SceneNames.h"

namespace fl {

class InitiatorScript : public Behaviour {
 public:
  static constexpr const char* kMainMenuScene = scenes::kMainMenu;

 protected:
  void OnEnable() override;

 private:
  Routine Boot();
  bool started_ = false;
};

}  // namespace fl
