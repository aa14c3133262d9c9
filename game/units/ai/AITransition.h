#pragma once
// One transition of a state: a decision and the states for its two answers.

namespace fl {

struct AIDecisionBase;
struct AIState;

struct AITransition {
  const AIDecisionBase* decision = nullptr;
  const AIState* trueState = nullptr;   // empty means "stay", like remainInState
  const AIState* falseState = nullptr;  // empty means "stay", like remainInState
};

}  // namespace fl
