/*
 * Shrinks a folding parachute by a share of its scale per frame and destroys it at 0.1 or less:
 * with a share of 0.5, scale 1 goes 0.5, 0.25, 0.125, 0.0625 and ends on the fourth frame.
 */
#include "game/player/ParachuteScript.h"

#include "engine/core/Time.h"

namespace fl {

void ParachuteScript::Update() {
  if (!deactivateParachute || removed_) return;
  float f = deativationAnimationSpeed * Time::timeScale;
  f = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
  const Vector3 scale = transform()->localScale();
  transform()->SetLocalScale(scale + (Vector3::zero() - scale) * f);
  if (transform()->localScale().x <= 0.1f) {
    removed_ = true;
    Destroy(gameObject());
  }
}

}  // namespace fl
