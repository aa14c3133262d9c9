#pragma once
// The chevron at the figure's feet that turns towards the tutorial arrow; it
// hides itself while it has nothing to point at.
#include "engine/core/GameObject.h"

namespace fl {

class IndicatorArrow : public Behaviour {
 public:
  Ref<Transform> pointTarget;  // may be empty

  void SetTarget(Transform* target) { pointTarget = target; }
  void ResetTarget() { pointTarget = nullptr; }

 protected:
  void Update() override;
};

}  // namespace fl
