#pragma once
// A stateless decision asset: answers one yes/no question about a unit.
#include "engine/core/Assets.h"

namespace fl {

class StateController;

struct AIDecisionBase : Asset {
  virtual bool Decide(StateController* controller) const = 0;
};

}  // namespace fl
