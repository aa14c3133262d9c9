#pragma once
// A parachute over a falling object: once told to fold it shrinks to nothing
// and removes itself.
#include "engine/core/GameObject.h"

namespace fl {

class ParachuteScript : public Behaviour {
 public:
  float deativationAnimationSpeed = 1.0f;  // share of the remaining scale lost per frame at time scale 1 (0..1)
  bool deactivateParachute = false;        // folding

  void DeactivateParachute() { deactivateParachute = true; }

 protected:
  void Update() override;

 private:
  bool removed_ = false;
};

}  // namespace fl
