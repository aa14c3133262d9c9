/*
 * Flies a shell at its target and, on a hit, damages the children of the target's parent instead
 * of the object struck. The hit in Update and the timer in Expire both end in DestroyShell, where
 * gone_ lets only the first of them through.
 */
#include "game/units/bullettank.h"

#include "engine/core/Prefab.h"
#include "engine/physics/Physics.h"
#include "game/player/healthctr.h"
#include "game/units/DirectSteering.h"

namespace fl {

void bullettank::Start() {
  steering::ShowOneRandomChild(transform(), 1);
  Vector3 p = transform()->position();
  p.y = kFlightHeight;
  transform()->SetPosition(p);
  StartCoroutine(Expire());
}

Routine bullettank::Expire() {
  co_await WaitForSeconds{kLifetime};
  DestroyShell();
}

// Stops the pending timer with the shell, leaves the destruction effect behind.
void bullettank::DestroyShell() {
  if (gone_) return;
  gone_ = true;
  if (destroyedParticles) Instantiate(destroyedParticles, transform()->position(), Quaternion::identity());
  Destroy(gameObject());
}

void bullettank::Update() {
  GameObject* target = g.get();
  // With its target gone the shell stops moving and stays until Expire removes it.
  if (!target || hited || gone_) return;
  RaycastHit hit;
  if (!steering::FlyAndLook(transform(), target->transform(), kRayLength, layer, hit)) return;
  hited = true;
  // Starts at child 1 to leave out the zone's marker; a target without a parent causes no damage.
  if (Transform* zone = target->transform()->parent())
    for (int i = 1; i < zone->childCount(); ++i)
      if (auto* h = zone->GetChild(i)->GetComponent<healthctr>()) h->TakeDamage(kZoneDamage);
  // Detached before the shell is destroyed, since it would otherwise go with its parent.
  if (Transform* burst = transform()->GetChild(1)) {
    burst->gameObject()->SetActive(true);
    burst->SetParent(nullptr, true);
  }
  DestroyShell();
}

}  // namespace fl
