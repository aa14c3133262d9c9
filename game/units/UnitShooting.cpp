#include "game/units/UnitShooting.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "game/units/BulletScript.h"

namespace fl {

void UnitShooting::Start() {
  if (!bulletSound) bulletSound = GetComponent<AudioSource>();
}

// The projectile's own area flag stays when this unit's is off.
GameObject* UnitShooting::Shoot(Transform* targetTransform) {
  if (!bulletTemplate) return nullptr;
  Transform* spawn = bulletSpawnPoint ? bulletSpawnPoint.get() : transform();
  const Vector3 at = spawn->position();
  GameObject* bullet = Instantiate(bulletTemplate, at, Quaternion::identity());
  if (auto* b = bullet->GetComponent<BulletScript>()) {
    b->currentTarget = targetTransform;
    b->canMove = true;
    b->bulletDamage = bulletDamage;
    b->AOERadius = AOERadius;
    if (isAOE) b->isAOE = true;
  }
  if (AudioSource* s = bulletSound.get()) {
    s->SetPitch(Random::Range(0.8f, 1.2f));
    s->Play();
  }
  if (shootingParticles) Instantiate(shootingParticles, at, Quaternion::identity());
  return bullet;
}

}  // namespace fl
