#pragma once
// Dresses the player figure in a skin: the skin's model under skinParent, driven
// by the figure's animator, with the figure's gun in the skin's hand.
#include "engine/core/GameObject.h"

namespace fl {

class Animator;

class PlayerSkinHandler : public Behaviour {
 public:
  Ref<Transform> skinParent;  // the skin model is placed under it
  Ref<Animator> playerAnim;   // the figure's animator, taken from this object when it first becomes active

  // Replaces the worn model with skin `skinIndex` (the first skin for an index outside the list).
  void ActivateSkin(int skinIndex);

 protected:
  void Awake() override;
};

}  // namespace fl
