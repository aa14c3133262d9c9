#pragma once
// Scales the base in from a fifth of its size, or out to nothing.
#include "engine/core/GameObject.h"

namespace fl {

class PlayerBaseAnimator : public Behaviour {
 public:
  float animationSpeed = 1.0f;  // share of the gap closed per second
  bool startAnimation = false;
  Ref<Transform> baseTransform;  // its own, set on first activation
  float destinationScale = 1.0f;

  void ActivateBase();
  void DeactivateBase();

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace fl
