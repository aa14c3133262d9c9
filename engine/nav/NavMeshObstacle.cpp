/*
 * Registers the obstacle with NavigationWorld when enabled, and on disable removes it and drops
 * the pointer.
 */
#include "engine/nav/NavMeshObstacle.h"

#include "engine/nav/NavigationWorld.h"

namespace fl {

void NavMeshObstacle::OnEnable() {
  world_ = &Engine::Get().GetModule<NavigationWorld>();
  world_->AddObstacle(this);
}

void NavMeshObstacle::OnDisable() {
  if (world_) world_->RemoveObstacle(this);
  world_ = nullptr;
}

}  // namespace fl
