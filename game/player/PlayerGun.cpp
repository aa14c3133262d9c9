/*
 * Copies the bullet template at the muzzle and writes target and damage into the copy's script.
 * The flash is a separate copy that takes the muzzle's rotation, while the bullet starts
 * unrotated.
 */
#include "game/player/PlayerGun.h"

#include "engine/core/Prefab.h"
#include "game/units/BulletScript.h"

namespace fl {

GameObject* PlayerGun::Shoot(Transform* target) {
  if (!bulletTemplate) return nullptr;
  Transform* muzzle = bulletSpawnPoint ? bulletSpawnPoint.get() : transform();
  GameObject* bullet = Instantiate(bulletTemplate, muzzle->position(), Quaternion::identity());
  if (auto* script = bullet->GetComponent<BulletScript>()) {
    script->SetTarget(target);
    script->bulletDamage = bulletDamage;
  }
  if (shootingParticles) Instantiate(shootingParticles, muzzle->position(), muzzle->rotation());
  return bullet;
}

}  // namespace fl
