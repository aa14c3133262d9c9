/*
 * Ties an agent to NavigationWorld: enabling registers it, disabling removes it, and destination,
 * reset and warp requests are passed on in between. The world is a friend and works on the agent's
 * private path state directly.
 */
#include "engine/nav/NavMeshAgent.h"

#include "engine/core/Log.h"
#include "engine/nav/NavigationWorld.h"

namespace fl {

bool NavMeshAgent::SetDestination(Vector3 target) {
  if (!world_ || !isActiveAndEnabled()) {
    if (!warnedUnplaced_)
      Log::Warning("SetDestination on \"" + name() + "\": the agent is not active and enabled");
    warnedUnplaced_ = true;
    return false;
  }
  return world_->SetAgentDestination(this, target);
}

void NavMeshAgent::ResetPath() {
  if (world_) {
    world_->ResetAgentPath(this);
    return;
  }
  // With no world to do it, the path state is cleared here, so remainingDistance() reads 0 again.
  hasDestination_ = false;
  requestPending_ = false;
  pathValid_ = false;
  arrived_ = false;
  remaining_ = 0.0f;
}

bool NavMeshAgent::Warp(Vector3 position) { return world_ && world_->WarpAgent(this, position); }

float NavMeshAgent::remainingDistance() const { return requestPending_ ? Mathf::Infinity : remaining_; }

void NavMeshAgent::OnEnable() {
  world_ = &Engine::Get().GetModule<NavigationWorld>();
  world_->AddAgent(this);
}

void NavMeshAgent::OnDisable() {
  if (world_) world_->RemoveAgent(this);
  world_ = nullptr;
}

}  // namespace fl
