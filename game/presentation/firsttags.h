#pragma once
// Marks the first-level introduction: on first activation shows every direct
// child of `tr` (the player's base when empty).
#include "engine/core/GameObject.h"

namespace fl {

class firsttags : public Behaviour {
 public:
  Ref<Transform> tr;  // whose children are shown; may be empty

 protected:
  void Start() override;
};

}  // namespace fl
