#pragma once
// A standalone humanoid controller: runs the operation of its current AIStates
// value every frame; subclasses give the states their behaviour.
#include <cstdint>

#include "engine/core/GameObject.h"
#include "game/units/AIStates.h"

namespace fl {

class NavMeshAgent;

class HumanoidAI : public Behaviour {
 public:
  Ref<NavMeshAgent> agent;         // looked up on creation
  float stoppingDistance = 5.0f;   // metres: targets are sought, and kept, within this
  float attackingDistance = 5.0f;  // metres: close enough to attack
  int teamIndex = 0;               // not used
  uint32_t enemyLayermask = 0;     // layers of its targets
  AIStates currentState = AIStates::Idle;
  Ref<Transform> target;
  bool aiStateChangedNow = false;  // true only while a state runs once on entry

  // Switches state and runs the new state's operation once, flagged as the entry.
  void ChangeAIState(AIStates state);
  void ExecuteState(AIStates state);
  void SetTarget(Transform* targetTransform) { target = targetTransform; }

 protected:
  void Awake() override;
  void Update() override;
  virtual void IdleState() {}
  virtual void MovingState() {}
  virtual void AttackingState() {}
  virtual void DeadState() {}
};

}  // namespace fl
