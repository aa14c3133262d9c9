#pragma once
// Older enemy zone: the enemies below `enemyHolder` and whatever stands inside its trigger.
#include <vector>

#include "engine/core/GameObject.h"

namespace fl {

class SphereCollider;

class EnemyTerritory : public Behaviour {
 public:
  Ref<Transform> territoryIndicator;       // ground marker, scaled to the trigger's diameter
  Ref<Transform> enemyHolder;              // its descendants are the enemies
  std::vector<Ref<Transform>> childEnemies;
  std::vector<Ref<Transform>> availableTargets;  // colliders inside the trigger
  Ref<SphereCollider> sphereCollider;

  Transform* ShareTarget() const;  // a random available target; null when none
  bool HasTarget() const { return !availableTargets.empty(); }
  void RemoveEnemyFromList(Transform* enemy);

  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;

 protected:
  void Start() override;
};

}  // namespace fl
