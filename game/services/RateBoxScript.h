#pragma once
// The rate box's Rate button: the settings' rate button goes away for good and the
// in-app review starts.
#include "engine/core/GameObject.h"

namespace fl {

class RateBoxScript : public Behaviour {
 public:
  void RateUsButton();
};

}  // namespace fl
