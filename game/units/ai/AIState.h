#pragma once
// A state asset of the unit AI: actions on entering, every frame and on leaving,
// then transitions checked every frame in order.
#include <vector>

#include "engine/core/Assets.h"
#include "game/units/ai/AITransition.h"

namespace fl {

struct AIActionBase;

struct AIState : Asset {
  std::vector<const AIActionBase*> stateEnterActions;
  std::vector<const AIActionBase*> stateActions;
  std::vector<const AIActionBase*> stateExitActions;
  std::vector<AITransition> transitions;
};

}  // namespace fl
