#pragma once
// Fades and locks a whole UI subtree: alpha multiplies every graphic below it,
// interactable off disables its controls, blocksRaycasts off lets pointers
// through to what is underneath.
#include "engine/core/GameObject.h"

namespace fl {

class CanvasGroup : public Behaviour {
 public:
  float alpha = 1.0f;  // [0, 1]
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;  // groups above this one do not apply below it

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace fl
