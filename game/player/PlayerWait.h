#pragma once
// A simple wait timer for animation events and scene wiring.
#include "engine/core/GameObject.h"

namespace fl {

class PlayerWait : public Behaviour {
 public:
  float waitTime = 1.0f;  // seconds of game time
  bool startWaiting = false;
  bool waitingDone = false;
  float tempWaitTime = 0;  // seconds left

  void ActivateWait();
  void ResetWait();

 protected:
  void Update() override;
};

}  // namespace fl
