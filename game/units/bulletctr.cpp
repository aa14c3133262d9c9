/*
 * Launches a round at a fixed height, moves it toward its target each frame and damages what its
 * ray strikes. The round ends on a hit, when the target is gone or when its lifetime runs out,
 * whichever comes first.
 */
#include "game/units/bulletctr.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/player/healthctr.h"
#include "game/units/DirectSteering.h"
#include "game/units/IDamagable.h"

namespace fl {

// One look is kept; the other children go.
void bulletctr::Start() {
  bg = steering::ShowOneRandomChild(transform(), -1);
  for (Transform* child : transform()->children())
    if (child != bg.get()) Destroy(child->gameObject());
  Vector3 p = transform()->position();
  p.y = kFlightHeight;
  transform()->SetPosition(p);
  Destroy(gameObject(), kLifetime);
}

void bulletctr::Update() {
  GameObject* target = g.get();
  if (!target || hited) {
    Destroy(gameObject());
    return;
  }
  RaycastHit hit;
  if (!steering::FlyAndLook(transform(), target->transform(), kRayLength, layer, hit)) return;
  hited = true;
  // The ray may strike something other than the target; the damage goes to the object struck.
  GameObject* struck = hit.collider ? hit.collider->gameObject() : nullptr;
  if (struck) {
    if (auto* h = struck->GetComponent<healthctr>()) h->TakeDamage(bulletDamage);
    if (auto* d = struck->GetComponent<IDamagable>()) d->TakeDamage(bulletDamage);
  }
  Destroy(gameObject());
}

}  // namespace fl
