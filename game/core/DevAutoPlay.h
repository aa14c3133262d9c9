#pragma once
// Developer run: presses the main menu's Play once the menu has settled, so a
// headless --dev-fight run goes straight into the first level.
#include "engine/core/GameObject.h"

namespace fl {

class DevAutoPlay : public Behaviour {
 public:
  float delay = 1.8f;  // seconds of game time after the menu was built

 protected:
  void Start() override;

 private:
  Routine PressPlay();
};

}  // namespace fl
