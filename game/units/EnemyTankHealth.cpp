#include "game/units/EnemyTankHealth.h"

#include "engine/core/Prefab.h"
#include "game/units/AnimationHandler.h"

namespace fl {

// Enemy tanks vanish at once, leaving their wreck and an explosion; they drop no coin.
void EnemyTankHealth::UnitDead() {
  if (isDead) return;
  DisableController();
  ReduceUnitFromLists();
  AnimationHandler* h = animHandler.get();
  if (h) h->PlayAnimation("Dead");
  const Vector3 at = transform()->position();
  if (Transform* wreck = deadTankTransform.get()) {
    wreck->gameObject()->SetActive(true);
    wreck->SetPosition(at);
    wreck->SetParent(nullptr);
  }
  if (destroyParticles) Instantiate(destroyParticles, at, Quaternion::identity());
  if (h) h->SetEnabled(false);
  isDead = true;
  Destroy(gameObject(), deathDelay);
}

}  // namespace fl
