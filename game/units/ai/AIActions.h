#pragma once
// The action assets of the unit AI. Each is stateless; one shared instance per
// class is registered under its class name so state files can name it.
#include "game/units/ai/AIActionBase.h"

namespace fl {

// Claims the next waiting point of the march line as target (suits enter actions).
struct AllyRequestMarchingPosition : AIActionBase {
  void Act(StateController* c) const override;
};
// Nearest zone's random living enemy as target; subscribes to its death (suits enter actions).
struct AllyRequestTarget : AIActionBase {
  void Act(StateController* c) const override;
};
// The controller's own GetTarget, then the same subscription as AllyRequestTarget.
struct EnemySelectTarget : AIActionBase {
  void Act(StateController* c) const override;
};
// Home position as target, when there is one.
struct SetMarchingPosition : AIActionBase {
  void Act(StateController* c) const override;
};
// Walks towards the target, running.
struct GoToTargetAction : AIActionBase {
  void Act(StateController* c) const override;
};
// Stands still at the marching stopping distance.
struct IdleAction : AIActionBase {
  void Act(StateController* c) const override;
};
// Turns the unit to its stored home facing.
struct SetInitialRotationAction : AIActionBase {
  void Act(StateController* c) const override;
};
// Faces the target and fires whenever the shot timer comes round.
struct ShootAction : AIActionBase {
  void Act(StateController* c) const override;
};
// Stops and raises the weapon towards the target.
struct ShootActionEnter : AIActionBase {
  void Act(StateController* c) const override;
};

// Turns `c`'s unit so its forward axis points at its target; nothing without a target.
void LookAtTarget(StateController* c);

}  // namespace fl
