#pragma once
// The point the focus camera follows: jumps to the figure and glides to the
// place being shown.
#include "engine/core/GameObject.h"

namespace fl {

class FocusTarget : public Behaviour {
 public:
  bool startMoving = false;
  Vector3 destinationPosition;
  float targetMoveSpeed = 20.0f;  // world units per second of game time

  // Jumps to the figure (when there is one) and glides towards `target`'s position.
  void SetFocusTarget(Transform* target);

 protected:
  void Update() override;
};

}  // namespace fl
