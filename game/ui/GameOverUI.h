#pragma once
// The lose screen's buttons: play again or go home.
#include "engine/core/GameObject.h"

namespace fl {

class GameOverUI : public Behaviour {
 public:
  void RetryButtonFunction();
  void HomeButtonFunction();
};

}  // namespace fl
