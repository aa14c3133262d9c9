#pragma once
// One enemy zone: a circle of radius 15 around its centre holding enemies of one
// kind at their stand positions, and the allies that have walked into it.
#include <vector>

#include "engine/core/GameObject.h"

namespace fl {

enum class UnitType;
class SphereCollider;

class EnemyHolder : public Behaviour {
 public:
  UnitType enemyTypeToSpawn{};                 // kind of enemy of this zone (0 = foot soldier)
  Ref<Transform> positionHolder;               // parent of the stand positions; a tank zone's post
  Ref<Transform> territoryIndicator;           // ground marker, scaled to the zone's diameter
  std::vector<Ref<Transform>> spawnedEnemies;  // this zone's living enemies
  std::vector<Ref<Transform>> standPositions;  // active descendants of positionHolder, hierarchy order
  std::vector<Ref<Transform>> validTargets;    // allied units ("army" layer) inside the zone
  Ref<SphereCollider> sphereCollider;          // the zone's trigger volume

  static constexpr float kZoneRadius = 15.0f;

  Transform* ShareRandomTarget() const;  // a random living enemy of this zone; null when empty
  Transform* ShareRandomUnit() const;    // a random ally inside the zone; null when none
  // Units that are gone (the direct-steering ones die without onUnitDead) no longer count.
  bool IsTargetAvailable() const;
  bool AllEnemiesDead() const { return spawnedEnemies.empty(); }

  void RemoveEnemyFromList(Transform* enemy);  // one of this zone's enemies died
  void RemoveFromEnemyList(Transform* enemy);  // any enemy was killed (manager's onEnemyKill)
  void RemoveTargetFromList(Transform* unit);  // an ally inside the zone died

  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;

 protected:
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

 private:
  Routine SubscribeToKills();
  void SpawnEnemies();
  void Register(GameObject* enemy);
  bool subscribedToKills_ = false;
  bool destroyScheduled_ = false;
};

}  // namespace fl
