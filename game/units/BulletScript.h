#pragma once
// A homing projectile: flies at its target's aim point (1.5 above its origin) and
// damages it, or everything on its target layers around it, on arrival.
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"

namespace fl {

struct Prefab;

class BulletScript : public Behaviour {
 public:
  std::vector<Ref<Transform>> bulletSkins;  // alternative looks; one is shown at random
  const Prefab* impactParticles = nullptr;  // effect where the projectile ends; may be empty
  float distanceFromTarget = 0.5f;          // hit distance from the aim point, world units
  float bulletSpeed = 10.0f;                // world units per second
  int bulletDamage = 2;
  bool isAOE = false;            // area damage instead of single-target damage
  float AOERadius = 1.0f;        // world units
  uint32_t targetLayers = 0;     // layers hit by area damage
  Ref<Transform> currentTarget;  // homing target; may vanish in flight
  bool canMove = false;          // the projectile moves only once this is set

  static constexpr float kAimHeight = 1.5f;  // aim point above the target's origin

  virtual void GiveDamage();
  virtual void GiveAOEDamage();

  void SetTarget(Transform* targetTransform);
  void SetBulletDamage(int newBulletDamage) { bulletDamage = newBulletDamage; }
  void SetBulletAOERadius(float newRadius) { AOERadius = newRadius; }

 protected:
  void Start() override;
  void Update() override;

  // Damages one object hit by an area blast: its AlliesHealth, else its healthctr.
  void DamageObject(GameObject* go);
};

}  // namespace fl
