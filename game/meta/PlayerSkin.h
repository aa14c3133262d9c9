#pragma once
// Marks a skin model and names the hand that holds the player's gun.
#include "engine/core/GameObject.h"

namespace fl {

class PlayerSkin : public Behaviour {
 public:
  Ref<Transform> gunHolder;  // where the player's gun is attached
};

}  // namespace fl
