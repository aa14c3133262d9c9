/*
 * Eases the base's uniform scale toward a goal, one step per frame. Activating or deactivating
 * sets the goal and raises `startAnimation`; Update does the moving and lowers the flag, so a call
 * made during a running change simply redirects it.
 */
#include "game/player/PlayerBaseAnimator.h"

#include "engine/core/Time.h"

namespace fl {

void PlayerBaseAnimator::Awake() { baseTransform = transform(); }

void PlayerBaseAnimator::ActivateBase() {
  transform()->SetLocalScale(Vector3::one() * 0.2f);
  destinationScale = 1.0f;
  startAnimation = true;
}

void PlayerBaseAnimator::DeactivateBase() {
  destinationScale = 0.0f;
  startAnimation = true;
}

void PlayerBaseAnimator::Update() {
  if (!startAnimation || !baseTransform) return;
  const Vector3 goal = Vector3::one() * destinationScale;
  const Vector3 s = baseTransform->localScale();
  const Vector3 next = s + (goal - s) * Mathf::Clamp01(animationSpeed * Time::deltaTime);
  // The blend closes only a share of the gap each frame, so the last 0.05 is covered by a jump to
  // the exact goal.
  if (Vector3::Distance(next, goal) < 0.05f) {
    baseTransform->SetLocalScale(goal);
    startAnimation = false;
    return;
  }
  baseTransform->SetLocalScale(next);
}

}  // namespace fl
