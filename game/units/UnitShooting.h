#pragma once
// Fires a unit's homing projectiles, with muzzle effect and shot sound.
#include <string>

#include "engine/core/GameObject.h"

namespace fl {

struct Prefab;
class AudioSource;

class UnitShooting : public Behaviour {
 public:
  const Prefab* shootingParticles = nullptr;  // muzzle effect per shot; may be empty
  Ref<Transform> bulletSpawnPoint;            // where projectiles appear; the unit itself when empty
  const Prefab* bulletTemplate = nullptr;     // projectile carrying a BulletScript
  int bulletDamage = 2;                       // damage handed to each projectile
  bool isAOE = false;                         // projectiles deal area damage
  float AOERadius = 5.0f;                     // area radius handed to each projectile
  Ref<AudioSource> bulletSound;               // looked up on the unit on first activation
  std::string shotSoundName;                  // effect the bullet sound plays, set up on waking; empty: left as built
  float shotVolume = 1.0f;                    // the bullet sound's volume with sound effects on (silent when off)

  // Creates one projectile homing on `targetTransform`; returns it (null without a template).
  GameObject* Shoot(Transform* targetTransform);

 protected:
  void Awake() override;
  void Start() override;
};

}  // namespace fl
