/*
 * Finds, chases and fires at one target through a three-state loop. Idle takes a random collider
 * object within stoppingDistance, Moving follows it until attackingDistance, and Attacking halts
 * and plays the shot on a timer. A lost target sends both active states back to Idle, and each
 * state's entry run only starts its animation.
 */
#include "game/units/FootSoldierAI.h"

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/units/DirectSteering.h"

namespace fl {

using namespace steering;

void FootSoldierAI::PlayAnim(const char* state) {
  if (anim) anim->Play(state);
}

void FootSoldierAI::IdleState() {
  if (aiStateChangedNow) {
    PlayAnim(kIdle);
    return;
  }
  if (!target) {
    GameObject* seen = RandomColliderObject(transform()->position(), stoppingDistance, enemyLayermask);
    if (!seen) return;
    target = seen->transform();
  }
  ChangeAIState(AIStates::Moving);
}

void FootSoldierAI::MovingState() {
  if (aiStateChangedNow) {
    PlayAnim(kRun);
    return;
  }
  Transform* t = target.get();
  if (!t) {
    ChangeAIState(AIStates::Idle);
    return;
  }
  if (agent) agent->SetDestination(t->position());
  if (Vector3::Distance(transform()->position(), t->position()) <= attackingDistance)
    ChangeAIState(AIStates::Attacking);
}

void FootSoldierAI::AttackingState() {
  if (aiStateChangedNow) {
    PlayAnim(kFire);
    return;
  }
  Transform* t = target.get();
  if (!t) {
    ChangeAIState(AIStates::Idle);
    return;
  }
  if (agent) agent->SetDestination(transform()->position());
  transform()->LookAt(t);
  if (Time::time >= nextShotTime) {
    PlayAnim(kFire);
    // At 0.5, a shot at 10.0 allows the next at 10.5, even if the state changed in between.
    nextShotTime = static_cast<float>(Time::time) + fireRate;
  }
  // Keep stoppingDistance at least attackingDistance: with 3 and 5, a target 4 away flips the unit
  // between states.
  if (Vector3::Distance(transform()->position(), t->position()) > stoppingDistance) ChangeAIState(AIStates::Moving);
}

void FootSoldierAI::DeadState() {}

}  // namespace fl
