#pragma once
// The tutorial arrow itself: while it shows, the chevron at the figure's feet
// points at it; the figure walking into it puts both away and clears the objective.
#include "engine/core/GameObject.h"

namespace fl {

class Collider;

class TutorialArrow : public Behaviour {
 public:
  Ref<Transform> playerIndicator;  // carries an IndicatorArrow; may be empty

  // Back under the arrow, hidden.
  void DisablePlayerIndicator();

  void OnTriggerEnter(Collider* other) override;

 protected:
  void OnEnable() override;

 private:
  void PointIndicator();
  Routine PointAtEndOfFirstFrame();
  bool firstFrameDone_ = false;
};

}  // namespace fl
