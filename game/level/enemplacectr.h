#pragma once
// Older enemy group: removes itself once fewer than two children are left.
#include "engine/core/GameObject.h"

namespace fl {

class enemplacectr : public Behaviour {
 protected:
  void Update() override;
};

}  // namespace fl
