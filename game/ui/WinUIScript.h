#pragma once
// The win screen: holds the rank progress indicator that its animation starts.
#include "engine/core/GameObject.h"

namespace fl {

class WinUIScript : public Behaviour {
 public:
  Ref<GameObject> rankIndicator;  // carries the RankIndicatorScript; may be empty

  // Starts the rank slider's fill; bound to the win screen's animation.
  void ActivateRankSlider();
};

}  // namespace fl
