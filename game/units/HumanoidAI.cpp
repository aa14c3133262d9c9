/*
 * Runs the handler of the current state each frame, and runs a new state's handler at once when
 * the state changes.
 */
#include "game/units/HumanoidAI.h"

#include "engine/nav/NavMeshAgent.h"

namespace fl {

void HumanoidAI::Awake() { agent = GetComponent<NavMeshAgent>(); }

void HumanoidAI::Update() { ExecuteState(currentState); }

void HumanoidAI::ChangeAIState(AIStates state) {
  currentState = state;
  aiStateChangedNow = true;
  // An entry run must not change state itself, or it resumes with the flag already lowered.
  ExecuteState(state);
  aiStateChangedNow = false;
}

void HumanoidAI::ExecuteState(AIStates state) {
  switch (state) {
    case AIStates::Idle:
      IdleState();
      break;
    case AIStates::Moving:
      MovingState();
      break;
    case AIStates::Attacking:
      AttackingState();
      break;
    case AIStates::Dead:
      DeadState();
      break;
  }
}

}  // namespace fl
