#pragma once
// The flying nuke: turns along its velocity and explodes within
// `distanceToDetonate` of its target, hurting every enemy-layer unit collider
// inside `blastRadius`. It is removed 2 s after the blast, or after 20 s unexploded.
#include "engine/core/GameObject.h"

namespace fl {

class Rigidbody;
struct Prefab;

class NukeBullet : public Behaviour {
 public:
  Vector3 targetPosition;                    // the detonation point (world)
  float distanceToDetonate = 1.0f;           // units
  const Prefab* destroyParticles = nullptr;  // the blast effect; may be null
  Ref<GameObject> skinHolder;                // the missile model, hidden at the blast; may be empty
  float blastRadius = 6.0f;                  // units
  int nukeDamage = 50;                       // per collider in the blast
  uint32_t enemyLayer = 0;                   // layers that take damage
  Ref<Rigidbody> rb;                         // own body
  bool exploded = false;

  static constexpr float kLifetime = 20.0f;          // seconds before an unexploded missile goes
  static constexpr float kAfterBlastSeconds = 2.0f;  // seconds the camera stays on the blast
  static constexpr float kShakeAmplitude = 0.6f;
  static constexpr float kShakeSeconds = 0.6f;

  void SetTarget(Vector3 targetPos) { targetPosition = targetPos; }
  // Ends the strike: camera and movement back, the missile removed.
  void DestroyThisBullet();

 protected:
  void Awake() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  void CheckDetonation();
  void Explode();
  Routine DestroyAfter(float seconds);
  Coroutine scheduled_;
  Vector3 lastPosition_;
  bool hasLast_ = false;
  bool ended_ = false;
};

}  // namespace fl
