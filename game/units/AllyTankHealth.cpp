/*
 * Runs within UnitDead, before the tank's object is destroyed; the wreck is unparented so that it
 * does not go with the tank.
 */
#include "game/units/AllyTankHealth.h"

#include "engine/core/Prefab.h"

namespace fl {

void AllyTankHealth::PlayDestroyParticles() {
  const Vector3 at = transform()->position();
  if (destroyParticles) Instantiate(destroyParticles, at, Quaternion::identity());
  if (Transform* wreck = deadTank.get()) {
    wreck->gameObject()->SetActive(true);
    wreck->SetPosition(at);
    wreck->SetParent(nullptr);
  }
}

}  // namespace fl
