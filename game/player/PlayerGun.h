#pragma once
// The gun the figure holds: creates one homing projectile per shot.
#include "engine/core/GameObject.h"

namespace fl {

struct Prefab;

class PlayerGun : public Behaviour {
 public:
  const Prefab* bulletTemplate = nullptr;     // carries a BulletScript
  Ref<Transform> bulletSpawnPoint;            // muzzle; the gun's own transform when empty
  const Prefab* shootingParticles = nullptr;  // muzzle flash; may be null
  int bulletDamage = 1;                       // damage written into each projectile

  // Creates one projectile aimed at `target`; returns it (null without a template).
  GameObject* Shoot(Transform* target);
};

}  // namespace fl
