#pragma once
// States of the standalone humanoid controller (the asset-driven AI does not use them).

namespace fl {

enum class AIStates { Idle = 0, Moving = 1, Attacking = 2, Dead = 3 };

}  // namespace fl
