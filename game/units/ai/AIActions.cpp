/*
 * Carries out the steps that AI states are built from, keeping all per-unit data in the controller
 * passed in. Selecting actions set currentTarget, which the walking, facing and shooting actions
 * then read. Walking and standing actions also share the agent's isStopped flag and
 * stoppingDistance, so each sets what it relies on.
 */
#include "game/units/ai/AIActions.h"

#include "engine/nav/NavMeshAgent.h"
#include "game/level/EnemySpawnManager.h"
#include "game/units/MarchLineManager.h"
#include "game/units/ai/StateController.h"

namespace fl {

namespace {
// Subscribes to the new target's death and closes in to shooting distance.
void EngageTarget(StateController* c) {
  Transform* target = c->currentTarget.get();
  if (!target) return;
  // A target without a StateController is still engaged, only without the death callback.
  if (auto* sc = target->gameObject()->GetComponent<StateController>())
    sc->onUnitDead.Add(c, &StateController::ResetCurrentTarget);
  if (NavMeshAgent* agent = c->agent()) agent->stoppingDistance = c->shootingDistance;
}
}  // namespace

void LookAtTarget(StateController* c) {
  if (Transform* target = c->currentTarget.get()) c->transform()->LookAt(target->position());
}

void AllyRequestMarchingPosition::Act(StateController* c) const {
  MarchLineManager* line = MarchLineManager::instance.get();
  // Null when there is no line or its points are used up; the previous target is dropped either
  // way.
  c->currentTarget = line ? line->GiveNextWaitPointTransform() : nullptr;
}

void AllyRequestTarget::Act(StateController* c) const {
  EnemySpawnManager* enemies = EnemySpawnManager::instance.get();
  c->currentTarget = enemies ? enemies->ShareNearestEnemy(c->transform()->position()) : nullptr;
  EngageTarget(c);
}

void EnemySelectTarget::Act(StateController* c) const {
  c->GetTarget();
  EngageTarget(c);
}

void SetMarchingPosition::Act(StateController* c) const {
  // Without a home position the previous target stays.
  if (c->intialPosition) c->currentTarget = c->intialPosition.get();
}

void GoToTargetAction::Act(StateController* c) const {
  Transform* target = c->currentTarget.get();
  if (!target) return;
  if (NavMeshAgent* agent = c->agent()) {
    agent->SetDestination(target->position());
    // Lifts the halt left by IdleAction or ShootActionEnter.
    agent->isStopped = false;
  }
  c->SetAnimation("Run");
}

void IdleAction::Act(StateController* c) const {
  NavMeshAgent* agent = c->agent();
  // EngageTarget may have left shootingDistance here, so the marching value is put back.
  if (agent) agent->stoppingDistance = c->stoppingDistance;
  c->SetAnimation("Idle");
  if (agent) agent->isStopped = true;
}

void SetInitialRotationAction::Act(StateController* c) const { c->transform()->SetEulerAngles(c->intialRotation); }

// The timer runs even without a target, so a unit that finds one later fires on
// the same beat.
void ShootAction::Act(StateController* c) const {
  LookAtTarget(c);
  if (c->UpdateTimer(c->shootingSpeed) && c->currentTarget) {
    c->SetAnimation("Shoot");
    c->Shoot();
  }
}

void ShootActionEnter::Act(StateController* c) const {
  if (NavMeshAgent* agent = c->agent()) agent->isStopped = true;
  c->SetAnimation("WeaponIdle");
  LookAtTarget(c);
}

}  // namespace fl
