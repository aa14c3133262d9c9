/*
 * Stores the destination when a glide starts and steps towards it each frame until it is within
 * 0.1 units. The position is copied once, so a target that moves afterwards is not followed.
 */
#include "game/presentation/FocusTarget.h"

#include "engine/core/Time.h"
#include "game/core/LevelManager.h"

namespace fl {

void FocusTarget::SetFocusTarget(Transform* target) {
  if (!target) return;
  if (LevelManager* level = LevelManager::instance.get())
    if (level->playerTransform) transform()->SetPosition(level->playerTransform->position());
  destinationPosition = target->position();
  startMoving = true;
}

void FocusTarget::Update() {
  if (!startMoving) return;
  const Vector3 p = transform()->position();
  if (Vector3::Distance(p, destinationPosition) < 0.1f) {
    startMoving = false;
    return;
  }
  // At speed 20 a frame of 0.02 seconds moves 0.4 units; MoveTowards does not overshoot.
  transform()->SetPosition(Vector3::MoveTowards(p, destinationPosition, targetMoveSpeed * Time::deltaTime));
}

}  // namespace fl
