#pragma once
// Clips everything below its object to the object's screen rectangle, for
// drawing and for pointer hits (scroll areas, bars that reveal their content).
#include "engine/core/GameObject.h"

namespace fl {

class RectMask2D : public Behaviour {
 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace fl
