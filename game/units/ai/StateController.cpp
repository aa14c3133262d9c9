#include "game/units/ai/StateController.h"

#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/units/AlliesHealth.h"
#include "game/units/AnimationHandler.h"
#include "game/units/ai/AIActionBase.h"
#include "game/units/ai/AIDecisionBase.h"
#include "game/units/ai/AIState.h"

namespace fl {

void StateController::Awake() {
  agent_ = GetComponent<NavMeshAgent>();
  animHandler = GetComponent<AnimationHandler>();
  if (NavMeshAgent* a = agent_.get()) {
    a->stoppingDistance = stoppingDistance;
    a->speed = movingSpeed;
  }
}

NavMeshAgent* StateController::agent() const { return agent_.get(); }

void StateController::Start() {
  if (!currentState) return;
  for (const AIActionBase* action : currentState->stateEnterActions) action->Act(this);
}

void StateController::Update() {
  if (!canShoot) {
    currentTarget = nullptr;
    return;
  }
  PerformStateActions();
  PerformStateChecks();
}

void StateController::PerformStateActions() {
  if (!currentState) return;
  for (const AIActionBase* action : currentState->stateActions) action->Act(this);
}

// Every transition of the state current at the start is evaluated, even after an
// earlier one changed state: several changes may happen and the last one stands.
void StateController::PerformStateChecks() {
  const AIState* start = currentState;
  if (!start) return;
  for (const AITransition& t : start->transitions) {
    if (!t.decision) continue;
    ChangeState(t.decision->Decide(this) ? t.trueState : t.falseState);
  }
}

// The shot timer is kept across changes, so time gathered in one state counts in the next.
void StateController::ChangeState(const AIState* newState) {
  if (!newState || newState == currentState || newState == remainInState) return;
  if (currentState)
    for (const AIActionBase* action : currentState->stateExitActions) action->Act(this);
  currentState = newState;
  for (const AIActionBase* action : currentState->stateEnterActions) action->Act(this);
}

bool StateController::UpdateTimer(float timerTime) {
  const float sum = timerCountdown + Time::deltaTime;
  if (sum >= timerTime) {
    timerCountdown = 0.0f;
    return true;
  }
  timerCountdown = sum;
  return false;
}

void StateController::ResetTimer() { timerCountdown = 0.0f; }

void StateController::SetAnimation(std::string_view animName) {
  if (AnimationHandler* h = animHandler.get()) h->PlayAnimation(animName);
}

void StateController::Shoot() {}

void StateController::SetIntialPosition(Transform* newInitialPos, Vector3 newInitialRotation) {
  intialPosition = newInitialPos;
  intialRotation = newInitialRotation;
}

void StateController::GetTarget() {}

bool StateController::HasTarget() { return false; }

void StateController::ResetCurrentTarget(Transform* checkTarget) {
  if (currentTarget.get() != checkTarget || !checkTarget) return;
  if (auto* sc = checkTarget->gameObject()->GetComponent<StateController>())
    sc->onUnitDead.Remove(this, &StateController::ResetCurrentTarget);
  currentTarget = nullptr;
}

// A unit killed by damage raises onUnitDead from its health component; a unit
// removed any other way (discarded, deactivated) announces itself here.
void StateController::OnDisable() {
  if (auto* health = GetComponent<AlliesHealth>(); health && health->currentHealth <= 0) return;
  onUnitDead.Invoke(transform());
  if (Transform* target = currentTarget.get())
    if (auto* sc = target->gameObject()->GetComponent<StateController>())
      sc->onUnitDead.Remove(this, &StateController::ResetCurrentTarget);
}

}  // namespace fl
