#pragma once
// The decision assets of the unit AI, stateless and shared like the actions.
#include "game/units/ai/AIDecisionBase.h"

namespace fl {

// A fight runs and enemies are left.
struct AllyBattleDecision : AIDecisionBase {
  bool Decide(StateController* c) const override;
};
// The agent has arrived: path computed and remaining distance within stopping distance.
struct CheckDistanceFromCurrentTarget : AIDecisionBase {
  bool Decide(StateController* c) const override;
};
// The controller's HasTarget.
struct EnemyHasTargetDecision : AIDecisionBase {
  bool Decide(StateController* c) const override;
};
// The game state is GameOver.
struct IsGameOver : AIDecisionBase {
  bool Decide(StateController* c) const override;
};
// True while the unit has a target (wire its true/false states accordingly).
struct NoTargetDecision : AIDecisionBase {
  bool Decide(StateController* c) const override;
};

}  // namespace fl
