/*
 * Flies a projectile at its target and deals damage on arrival. Nothing moves until SetTarget
 * raises canMove; from then on Update reads the target's position anew each frame, so the shot
 * follows a moving unit. Arrival calls GiveDamage, which hits the target alone or, with isAOE set,
 * hands over to the overridable GiveAOEDamage. If the target vanishes first, the shot ends where
 * it is, with its effect but without damage.
 */
#include "game/units/BulletScript.h"

#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/player/healthctr.h"
#include "game/units/AlliesHealth.h"

namespace fl {

// Call this before Start runs: Start looks at the target once to choose the hit distance, and a
// later change of target keeps the old one.
void BulletScript::SetTarget(Transform* targetTransform) {
  currentTarget = targetTransform;
  canMove = true;
}

void BulletScript::Start() {
  // A single skin is left as it was set up; only a real choice hides them all and shows one.
  if (bulletSkins.size() > 1) {
    for (Ref<Transform>& skin : bulletSkins)
      if (skin) skin->gameObject()->SetActive(false);
    Ref<Transform>& chosen = bulletSkins[static_cast<size_t>(Random::Range(0, static_cast<int>(bulletSkins.size())))];
    if (chosen) chosen->gameObject()->SetActive(true);
  }
  // Tanks are big: a shell bursts 2 units short of the aim point, a bullet at 0.5.
  if (Transform* target = currentTarget.get())
    if (auto* health = target->gameObject()->GetComponent<AlliesHealth>())
      distanceFromTarget = health->unitType == UnitType::Tank ? 2.0f : 0.5f;
}

void BulletScript::Update() {
  if (!canMove) return;
  Transform* target = currentTarget.get();
  const Quaternion none = Quaternion::identity();
  if (!target) {
    if (impactParticles) Instantiate(impactParticles, transform()->position(), none);
    Destroy(gameObject());
    // Keeps a further Update, should one still come after Destroy, from ending the shot twice.
    canMove = false;
    return;
  }
  const Vector3 aim = target->position() + Vector3::up() * kAimHeight;
  Vector3 direction = aim - transform()->position();
  const float length = direction.magnitude();
  // A shot already at the aim point gets a zero direction instead of a division by zero.
  direction = length > 1e-5f ? direction / length : Vector3();
  const Vector3 next = transform()->position() + direction * (bulletSpeed * Time::deltaTime);
  transform()->SetPosition(next);
  // Measured after the move: at speed 10 and a 0.02 s frame the step is 0.2, well within the 0.5
  // hit distance.
  if ((aim - next).magnitude() < distanceFromTarget) {
    if (impactParticles) Instantiate(impactParticles, next, none);
    GiveDamage();
    Destroy(gameObject());
    canMove = false;
  }
}

void BulletScript::GiveDamage() {
  if (isAOE) {
    GiveAOEDamage();
    return;
  }
  Transform* target = currentTarget.get();
  if (!target) return;
  if (auto* health = target->gameObject()->GetComponent<AlliesHealth>())
    health->TakeDamage(bulletDamage);
  else if (auto* h = target->gameObject()->GetComponent<healthctr>())
    h->TakeDamage(bulletDamage);
}

void BulletScript::DamageObject(GameObject* go) {
  if (auto* health = go->GetComponent<AlliesHealth>())
    health->TakeDamage(bulletDamage);
  else if (auto* h = go->GetComponent<healthctr>())
    h->TakeDamage(bulletDamage);
}

// A unit with several colliders in range is hit once per collider.
void BulletScript::GiveAOEDamage() {
  for (Collider* c : Physics::OverlapSphere(transform()->position(), AOERadius, targetLayers))
    DamageObject(c->gameObject());
}

}  // namespace fl
