#pragma once
// Fades and locks a whole UI subtree: alpha multiplies every graphic below it,
// interactable off disables its controls, blocksRaycasts off lets pointers
// through to what is underneath.
#include "engine/core/GameObject.h"

namespace fl {

class CanvasGroup : public Behaviour {
 public:
  bool interactable = true;

  // What the layout is made from: each setter reports a change to the UI.
  float alpha() const { return alpha_; }  // [0, 1]
  bool blocksRaycasts() const { return blocksRaycasts_; }
  bool ignoreParentGroups() const { return ignoreParentGroups_; }  // groups above this one do not apply below it
  void SetAlpha(float a);
  void SetBlocksRaycasts(bool on);
  void SetIgnoreParentGroups(bool on);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  float alpha_ = 1.0f;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace fl
