#pragma once
// The win screen: holds the rank progress indicator that its animation starts.
#include "engine/core/GameObject.h"

namespace fl {

class WinUIScript : public Behaviour {
 public:
  Ref<GameObject> rankIndicator;  // the rank progress indicator; may be empty until ranks exist
};

}  // namespace fl
