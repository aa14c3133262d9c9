#pragma once
// Runs a unit's asset-driven state machine and holds all its per-unit AI data:
// target, shot timer, home position and facing.
#include <string_view>

#include "engine/core/Callback.h"
#include "engine/core/GameObject.h"

namespace fl {

struct AIState;
class AnimationHandler;
class NavMeshAgent;

class StateController : public Behaviour {
 public:
  const AIState* currentState = nullptr;          // the state being run; the template sets the start state
  const AIState* remainInState = nullptr;         // sentinel: a transition to it keeps the current state
  float movingSpeed = 4.0f;                       // agent speed, world units per second
  float shootingSpeed = 0.0f;                     // seconds between two shots (0 fires every frame)
  float stoppingDistance = 0.2f;                  // agent stopping distance while marching or idling
  float shootingDistance = 2.0f;                  // agent stopping distance while closing on a target
  bool canShoot = true;                           // while false nothing runs and the target is dropped
  Ref<Transform> currentTarget;                   // waiting point, home position or opposing unit
  Callback<Transform*> onUnitDead{"onUnitDead"};  // this unit's transform, on death or removal
  Ref<AnimationHandler> animHandler;              // looked up on creation; may be empty
  float timerCountdown = 0.0f;                    // seconds accumulated by UpdateTimer
  Ref<Transform> intialPosition;                  // stored home position; may be empty
  Vector3 intialRotation;                         // stored home facing, Euler degrees

  NavMeshAgent* agent() const;  // the unit's navigation agent; may be empty

  virtual void PerformStateActions();
  virtual void PerformStateChecks();
  virtual void ChangeState(const AIState* newState);
  // Adds this frame's delta time; true (and back to 0) once `timerTime` is reached.
  virtual bool UpdateTimer(float timerTime);
  virtual void ResetTimer();
  virtual void SetAnimation(std::string_view animName);
  virtual void Shoot();
  virtual void SetIntialPosition(Transform* newInitialPos, Vector3 newInitialRotation);
  virtual void GetTarget();
  virtual bool HasTarget();

  // Handler for a target's onUnitDead: drops the target when it is `checkTarget`.
  void ResetCurrentTarget(Transform* checkTarget);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  Ref<NavMeshAgent> agent_;
};

}  // namespace fl
