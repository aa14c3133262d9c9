#include "game/units/AllyBulletScript.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/core/Layers.h"
#include "game/units/AlliesHealth.h"

namespace fl {

// Whatever the mask says, an allied blast only hurts enemy units.
void AllyBulletScript::GiveAOEDamage() {
  const int enemyLayer = LayerMask::NameToLayer(layers::kEnemy);
  for (Collider* c : Physics::OverlapSphere(transform()->position(), AOERadius, LayerMask::Everything)) {
    GameObject* go = c->gameObject();
    if (go->layer() != enemyLayer) continue;
    if (auto* health = go->GetComponent<AlliesHealth>()) health->TakeDamage(bulletDamage);
  }
}

}  // namespace fl
