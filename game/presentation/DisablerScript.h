#pragma once
// Hides its own object when an animation event calls DisableMe.
#include "engine/core/GameObject.h"

namespace fl {

class DisablerScript : public Behaviour {
 public:
  void DisableMe() { gameObject()->SetActive(false); }
};

}  // namespace fl
