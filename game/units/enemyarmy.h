#pragma once
// Direct-steering enemy soldier: walks from its zone's centre to its stand
// position and shoots any target that comes within 10 of it.
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "game/units/IEnemy.h"
#include "game/units/IStopShooting.h"

namespace fl {

class NavMeshAgent;
struct Prefab;

class enemyarmy : public Behaviour, public IEnemy, public IStopShooting {
 public:
  Ref<Transform> dotm;     // first child of the parent (the zone's marker)
  int dotnumber = 0;       // that child's child count
  bool armyarea = false;   // the stand position was reached
  bool standby = false;    // standing at its position
  bool startshot = false;  // the shooting routine runs
  Vector3 v;               // stand position, y 0
  Ref<NavMeshAgent> agent;
  int health = 6;                    // not used: hit points live in healthctr
  Ref<GameObject> enem;              // the target being shot
  const Prefab* bullet = nullptr;    // template carrying a bulletctr
  uint32_t lr = 0;                   // layers of its targets
  float shootingWaitTimeMin = 0.5f;  // seconds between shots, drawn uniformly in [min, max]
  float shootingWaitTimeMax = 0.6f;
  int bulletDamage = 1;

  void SetInitialDestination(Transform* destination) override;
  void OnUnitDead() override;
  void StopShooting(bool shootingStatus) override;

 protected:
  void Start() override;
  void Update() override;

 private:
  Routine ShootRoutine();
};

}  // namespace fl
