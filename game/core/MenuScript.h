#pragma once
// The main menu's buttons.
#include "engine/core/GameObject.h"

namespace fl {

class MenuScript : public Behaviour {
 public:
  // Play: click sound, no level-start interstitial for this first level, then gameplay.
  void PlayGame();
};

}  // namespace fl
