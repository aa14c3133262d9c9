#pragma once
// A stateless action asset shared by every unit that runs it; per-unit data lives in the controller.
#include "engine/core/Assets.h"

namespace fl {

class StateController;

struct AIActionBase : Asset {
  virtual void Act(StateController* controller) const = 0;
};

}  // namespace fl
