/*
 * Fills one zone with enemies, tracks the allies inside its trigger and removes the zone once its
 * enemies are gone. Start readies the collider and stand list, registers the zone with
 * EnemySpawnManager and then spawns, so the stands must be known first. A StateController death
 * arrives through onUnitDead and goes to the manager, whose onEnemyKill broadcast comes back to
 * the subscribed zones and lets an emptied one report itself. The target list follows trigger
 * events and allied deaths, and the random queries draw from entries that still exist.
 */
#include "game/level/EnemyHolder.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/core/Layers.h"
#include "game/level/EnemySpawnManager.h"
#include "game/units/IEnemy.h"
#include "game/units/UnitType.h"
#include "game/units/ai/StateController.h"

namespace fl {

namespace {

// Compares by address and erases the first match only, so a transform listed twice stays listed
// once. An unknown item leaves the list alone and gives false.
bool EraseRef(std::vector<Ref<Transform>>& list, const Transform* item) {
  auto it = std::find_if(list.begin(), list.end(), [item](const Ref<Transform>& r) { return r.get() == item; });
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

// Depth first, each child before its own children. An inactive child hides its whole subtree: with
// A holding A1 and an inactive A2, followed by B, the result is A, A1, B.
void CollectActiveDescendants(Transform* t, std::vector<Ref<Transform>>& out) {
  for (Transform* child : t->children()) {
    if (!child->gameObject()->activeSelf()) continue;
    out.emplace_back(child);
    CollectActiveDescendants(child, out);
  }
}

// References to destroyed transforms test false, so the count can be smaller than the list's size.
int CountLive(const std::vector<Ref<Transform>>& list) {
  int n = 0;
  for (const Ref<Transform>& t : list) n += t ? 1 : 0;
  return n;
}

// The `index`-th entry that still exists.
Transform* LiveAt(const std::vector<Ref<Transform>>& list, int index) {
  // The index drops only on live entries. For a destroyed entry followed by a and b, index 1 skips
  // the first, passes a while dropping to 0, and returns b.
  for (const Ref<Transform>& t : list)
    if (t && index-- == 0) return t.get();
  return nullptr;
}

// A uniformly random entry among those that still exist.
Transform* RandomOf(const std::vector<Ref<Transform>>& list) {
  const int live = CountLive(list);
  if (live == 0) return nullptr;
  // The draw is over live entries, not list slots, so destroyed ones do not skew the odds.
  return LiveAt(list, Random::Range(0, live));
}

}  // namespace

void EnemyHolder::OnEnable() { StartCoroutine(SubscribeToKills()); }

// The manager of a freshly built scene may register after this zone; wait a little.
Routine EnemyHolder::SubscribeToKills() {
  co_await WaitForSeconds{0.2f};
  // The flag keeps a zone that was switched off and on again from subscribing twice, which would
  // handle each kill twice.
  if (EnemySpawnManager::instance && !subscribedToKills_) {
    EnemySpawnManager::instance->onEnemyKill.Add(this, &EnemyHolder::RemoveFromEnemyList);
    subscribedToKills_ = true;
  }
}

void EnemyHolder::OnDisable() {
  if (subscribedToKills_ && EnemySpawnManager::instance)
    EnemySpawnManager::instance->onEnemyKill.Remove(this, &EnemyHolder::RemoveFromEnemyList);
  subscribedToKills_ = false;
  // Drops the death callbacks of allies still inside, so that they do not call into a zone that is
  // disabled or about to be destroyed.
  for (const Ref<Transform>& t : validTargets)
    if (t)
      if (auto* sc = t->GetComponent<StateController>())
        sc->onUnitDead.Remove(this, &EnemyHolder::RemoveTargetFromList);
}

void EnemyHolder::Start() {
  gameObject()->SetLayer(layers::kEnemyTerritory);
  if (!sphereCollider) sphereCollider = GetComponent<SphereCollider>();
  if (!sphereCollider) {
    sphereCollider = gameObject()->AddComponent<SphereCollider>();
    // A zone without a collider gets a trigger, which reports units without blocking them, and a
    // kinematic body, which forces do not move.
    sphereCollider->SetIsTrigger(true);
    if (!GetComponent<Rigidbody>()) gameObject()->AddComponent<Rigidbody>()->SetIsKinematic(true);
  } else if (territoryIndicator) {
    const float d = sphereCollider->radius() * 2.0f;
    territoryIndicator->SetLocalScale(Vector3(d, d, d));
  }
  sphereCollider->SetRadius(kZoneRadius);
  standPositions.clear();
  if (positionHolder) CollectActiveDescendants(positionHolder.get(), standPositions);
  // The zone is registered before its enemies, so the manager already knows it when their deaths
  // are counted.
  if (EnemySpawnManager::instance) EnemySpawnManager::instance->AddSpawnedEnemyZoneToList(transform());
  SpawnEnemies();
}

void EnemyHolder::SpawnEnemies() {
  EnemySpawnManager* manager = EnemySpawnManager::instance.get();
  if (!manager) return;
  const Prefab* tmpl = manager->ShareEnemy(static_cast<int>(enemyTypeToSpawn));
  if (!tmpl) {
    LogError("Enemy zone " + name() + " has no enemy template for its kind");
    return;
  }
  const Vector3 facing(0, 180, 0);
  // A tank zone holds a single tank, posted at positionHolder itself; the stand positions are not
  // used.
  if (enemyTypeToSpawn == UnitType::Tank) {
    GameObject* tank = Instantiate(tmpl, transform());
    if (auto* sc = tank->GetComponent<StateController>()) {
      sc->SetIntialPosition(positionHolder.get(), facing);
      sc->onUnitDead.Add(this, &EnemyHolder::RemoveEnemyFromList);
    }
    if (auto* older = tank->GetComponent<IEnemy>()) older->SetInitialDestination(positionHolder.get());
    Register(tank);
    return;
  }
  for (const Ref<Transform>& stand : standPositions) {
    GameObject* enemy = Instantiate(tmpl, transform());
    // Each enemy starts at the zone's centre and is handed its own stand, so the number of stands
    // sets the number of enemies.
    enemy->transform()->SetPosition(transform()->position());
    // Unlike the tank branch, this takes one steering component or the other: an enemy with IEnemy
    // gets no onUnitDead subscription here.
    if (auto* older = enemy->GetComponent<IEnemy>()) {
      older->SetInitialDestination(stand.get());
    } else if (auto* sc = enemy->GetComponent<StateController>()) {
      sc->SetIntialPosition(stand.get(), facing);
      sc->onUnitDead.Add(this, &EnemyHolder::RemoveEnemyFromList);
    }
    Register(enemy);
  }
}

void EnemyHolder::Register(GameObject* enemy) {
  // Uses the manager without a check; SpawnEnemies has already returned if there is none. The
  // manager also applies the level's health scale here.
  EnemySpawnManager::instance->AddSpawnedEnemyToList(enemy->transform());
  spawnedEnemies.emplace_back(enemy->transform());
}

Transform* EnemyHolder::ShareRandomTarget() const { return RandomOf(spawnedEnemies); }

Transform* EnemyHolder::ShareRandomUnit() const {
  const int live = CountLive(validTargets);
  if (live == 0) return nullptr;
  // Counts and picks in two steps, unlike RandomOf, so the index can be logged. It numbers the
  // live entries, not the list slots.
  const int index = Random::Range(0, live);
  LogInfo("Zone target index " + std::to_string(index));
  return LiveAt(validTargets, index);
}

bool EnemyHolder::IsTargetAvailable() const { return CountLive(validTargets) > 0; }

void EnemyHolder::RemoveEnemyFromList(Transform* enemy) {
  if (enemy)
    if (auto* sc = enemy->GetComponent<StateController>())
      sc->onUnitDead.Remove(this, &EnemyHolder::RemoveEnemyFromList);
  // EnemyKilled broadcasts the kill, and a subscribed zone erases the enemy in RemoveFromEnemyList
  // during this call. The erase below then finds nothing; it matters while the zone is not yet
  // subscribed.
  if (EnemySpawnManager::instance) EnemySpawnManager::instance->EnemyKilled(enemy);
  EraseRef(spawnedEnemies, enemy);
}

// Any kill reaches every zone. An empty zone reports itself on every kill until it
// is gone, 3 s after its last enemy.
void EnemyHolder::RemoveFromEnemyList(Transform* enemy) {
  // For another zone's enemy this finds nothing, and a zone that still has enemies stops at the
  // next check.
  EraseRef(spawnedEnemies, enemy);
  if (!spawnedEnemies.empty()) return;
  if (EnemySpawnManager::instance) EnemySpawnManager::instance->EnemyZoneDestroyed(transform());
  // Further kills can arrive during the 3 s delay; the flag keeps the destruction from being
  // scheduled again.
  if (!destroyScheduled_) {
    destroyScheduled_ = true;
    Destroy(gameObject(), 3.0f);
  }
}

void EnemyHolder::RemoveTargetFromList(Transform* unit) {
  if (unit)
    if (auto* sc = unit->GetComponent<StateController>())
      sc->onUnitDead.Remove(this, &EnemyHolder::RemoveTargetFromList);
  EraseRef(validTargets, unit);
}

void EnemyHolder::OnTriggerEnter(Collider* other) {
  if (!other) return;
  GameObject* go = other->gameObject();
  // The layer is read from the collider's own object, not from a parent, and that object's
  // transform is what gets listed.
  if (go->layer() != LayerMask::NameToLayer(layers::kArmy)) return;
  validTargets.emplace_back(go->transform());
  if (auto* sc = go->GetComponent<StateController>()) sc->onUnitDead.Add(this, &EnemyHolder::RemoveTargetFromList);
}

void EnemyHolder::OnTriggerExit(Collider* other) {
  if (!other) return;
  Transform* t = other->transform();
  EraseRef(validTargets, t);
  // Balances the subscription made on entry, so a unit dying outside no longer reaches this zone.
  if (auto* sc = t->GetComponent<StateController>()) sc->onUnitDead.Remove(this, &EnemyHolder::RemoveTargetFromList);
  // The zone's remaining enemies are told which unit left, so the reset concerns that unit.
  for (const Ref<Transform>& e : spawnedEnemies)
    if (e)
      if (auto* esc = e->GetComponent<StateController>()) esc->ResetCurrentTarget(t);
}

}  // namespace fl
