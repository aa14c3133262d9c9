/*
 * Walks a unit to its stand position and has it shoot targets found nearby, on the way as well as
 * on arrival. SetInitialDestination has to supply the position before Update starts the walk.
 * Update looks for a target whenever enem is empty and starts ShootRoutine, which fires at enem
 * and empties it when the target is too far off.
 */
#include "game/units/enemyarmy.h"

#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/level/EnemySpawnManager.h"
#include "game/player/healthctr.h"
#include "game/units/DirectSteering.h"
#include "game/units/bulletctr.h"

namespace fl {

using namespace steering;

void enemyarmy::SetInitialDestination(Transform* destination) {
  if (!destination) return;
  const Vector3 p = destination->position();
  v = Vector3(p.x, 0, p.z);
}

void enemyarmy::OnUnitDead() {
  if (EnemySpawnManager* manager = EnemySpawnManager::instance.get()) manager->EnemyKilled(transform());
}

void enemyarmy::StopShooting(bool shootingStatus) {
  // Passing false stops the unit: the cleared target ends a running ShootRoutine at its next
  // check, and disabling keeps Update from finding another. Passing true enables it again.
  if (!shootingStatus) enem = nullptr;
  SetEnabled(shootingStatus);
}

void enemyarmy::Start() {
  if (Transform* parent = transform()->parent())
    if (Transform* first = parent->GetChild(0)) {
      dotm = first;
      dotnumber = first->childCount();
    }
  agent = GetComponent<NavMeshAgent>();
}

void enemyarmy::Update() {
  if (!armyarea) {
    PlayOnModel(transform(), kRun);
    if (agent) {
      agent->SetDestination(v);
      if (!agent->pathPending() && agent->remainingDistance() < kArrivalDistance &&
          agent->velocity().sqrMagnitude() > 0) {
        armyarea = true;
        standby = true;
        PlayOnModel(transform(), kIdle);
        transform()->SetLocalEulerAngles({0, 180, 0});
      }
    }
  }
  // Left out while shooting, because the facing then comes from LookAt below.
  if (standby && !startshot) transform()->SetLocalEulerAngles({0, 180, 0});
  if (!enem)
    if (GameObject* seen = RandomColliderObject(transform()->position(), kEnemySightRange, lr)) enem = seen;
  if (enem && !startshot) StartCoroutine(ShootRoutine());
  if (startshot) {
    PlayOnModel(transform(), kFire);
    if (GameObject* target = enem.get()) transform()->LookAt(target->transform());
  } else if (agent && agent->velocity().sqrMagnitude() == 0) {
    PlayOnModel(transform(), kIdle);
  }
  auto* hp = GetComponent<healthctr>();
  if (hp && hp->health <= 0) {
    ReleaseDeathChildren(transform());
    // Reported before Destroy, as the manager is handed this unit's transform.
    OnUnitDead();
    Destroy(gameObject());
  }
}

// A target that walked beyond 10 is dropped at the next shot.
Routine enemyarmy::ShootRoutine() {
  startshot = true;
  while (GameObject* target = enem.get()) {
    // The limit is inclusive and equals the search radius, so a target at exactly that distance is
    // still shot.
    if (Vector3::Distance(transform()->position(), target->transform()->position()) <= kEnemySightRange) {
      if (bullet) {
        GameObject* round = Instantiate(bullet, transform()->position(), Quaternion::identity());
        if (auto* b = round->GetComponent<bulletctr>()) {
          b->g = target;
          b->bulletDamage = bulletDamage;
        }
      }
    } else {
      // The wait below still runs. If Update finds a new target during it, the same run carries on
      // with that one; otherwise the loop ends.
      enem = nullptr;
    }
    co_await WaitForSeconds{Random::Range(shootingWaitTimeMin, shootingWaitTimeMax)};
  }
  startshot = false;
}

}  // namespace fl
