#pragma once
// Marks the game-complete panel shown after the last level; no behaviour.
#include "engine/core/GameObject.h"

namespace fl {

class DemoCompleteScript : public Behaviour {};

}  // namespace fl
