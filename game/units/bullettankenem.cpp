/*
 * Flies a shell at its target and, on a hit, damages what lies around the impact and then the
 * object struck. A hit, a lost target and the timer in Expire all lead to DestroyShell, where
 * gone_ allows a single destruction effect.
 */
#include "game/units/bullettankenem.h"

#include <array>

#include "engine/core/Prefab.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/player/healthctr.h"
#include "game/units/DirectSteering.h"

namespace fl {

void bullettankenem::Start() {
  steering::ShowOneRandomChild(transform(), 1);
  Vector3 p = transform()->position();
  p.y = kFlightHeight;
  transform()->SetPosition(p);
  StartCoroutine(Expire());
}

Routine bullettankenem::Expire() {
  co_await WaitForSeconds{kLifetime};
  DestroyShell();
}

void bullettankenem::DestroyShell() {
  if (gone_) return;
  gone_ = true;
  if (destroyedParticles) Instantiate(destroyedParticles, transform()->position(), Quaternion::identity());
  Destroy(gameObject());
}

// A unit with several colliders in the blast is hit once per collider.
void bullettankenem::Update() {
  if (gone_) return;
  GameObject* target = g.get();
  // A lost target ends the shell at once, with the destruction effect but without blast or burst.
  if (!target || hited) {
    DestroyShell();
    return;
  }
  RaycastHit hit;
  if (!steering::FlyAndLook(transform(), target->transform(), kRayLength, layer, hit)) return;
  hited = true;
  // The buffer bounds the blast: colliders beyond the 64 it can hold take no damage.
  std::array<Collider*, 64> near{};
  const int n = Physics::OverlapSphere(transform()->position(), kBlastRadius, near, layer);
  for (int i = 0; i < n; ++i)
    if (auto* h = near[static_cast<size_t>(i)]->gameObject()->GetComponent<healthctr>()) h->TakeDamage(kDamage);
  // Comes on top of the blast, so a struck unit with one collider inside the radius loses 5 + 5 =
  // 10.
  if (hit.collider)
    if (auto* h = hit.collider->gameObject()->GetComponent<healthctr>()) h->TakeDamage(kDamage);
  if (Transform* burst = transform()->GetChild(1)) {
    burst->gameObject()->SetActive(true);
    // Freed from the shell first, so that it outlives it.
    burst->SetParent(nullptr, true);
  }
  DestroyShell();
}

}  // namespace fl
