/*
 * Keeps two lists for a zone, its enemies and the colliders inside its trigger, and hands out
 * random targets from the second. The enemy list is gathered once in Start and shrinks through
 * RemoveEnemyFromList, which destroys the zone 3 s after the last one is gone.
 */
#include "game/level/EnemyTerritory.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/physics/SphereCollider.h"

namespace fl {

namespace {

void CollectActive(Transform* t, std::vector<Ref<Transform>>& out) {
  for (Transform* child : t->children()) {
    // Skipping an inactive child also skips everything below it.
    if (!child->gameObject()->activeSelf()) continue;
    out.emplace_back(child);
    CollectActive(child, out);
  }
}

bool EraseRef(std::vector<Ref<Transform>>& list, const Transform* item) {
  auto it = std::find_if(list.begin(), list.end(), [item](const Ref<Transform>& r) { return r.get() == item; });
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

}  // namespace

void EnemyTerritory::Start() {
  if (!sphereCollider) sphereCollider = GetComponent<SphereCollider>();
  if (sphereCollider && territoryIndicator) {
    // The marker is scaled to twice the radius, so a radius of 4 gives a scale of 8 on each axis.
    const float d = sphereCollider->radius() * 2.0f;
    territoryIndicator->SetLocalScale(Vector3(d, d, d));
  }
  childEnemies.clear();
  if (enemyHolder) CollectActive(enemyHolder.get(), childEnemies);
}

void EnemyTerritory::OnTriggerEnter(Collider* other) {
  // No layer check: whatever collider enters becomes a target, and leaving erases one entry for
  // it.
  if (other) availableTargets.emplace_back(other->transform());
}

void EnemyTerritory::OnTriggerExit(Collider* other) {
  if (other) EraseRef(availableTargets, other->transform());
}

Transform* EnemyTerritory::ShareTarget() const {
  if (availableTargets.empty()) return nullptr;
  return availableTargets[static_cast<size_t>(Random::Range(0, static_cast<int>(availableTargets.size())))].get();
}

void EnemyTerritory::RemoveEnemyFromList(Transform* enemy) {
  EraseRef(childEnemies, enemy);
  // Runs even if the erase found nothing, so a call on an already empty zone also schedules the
  // destruction.
  if (childEnemies.empty()) Destroy(gameObject(), 3.0f);
}

}  // namespace fl
