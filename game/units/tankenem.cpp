/*
 * Runs a stationary enemy tank. Update looks for a target while it has none, turns toward it and
 * handles death, while ShootRoutine fires at the shared enem and drops it when it leaves sight
 * range. startshot keeps a second routine from starting.
 */
#include "game/units/tankenem.h"

#include "engine/core/Prefab.h"
#include "game/level/EnemySpawnManager.h"
#include "game/player/healthctr.h"
#include "game/units/DirectSteering.h"
#include "game/units/bullettankenem.h"

namespace fl {

using namespace steering;

void tankenem::SetInitialDestination(Transform*) { transform()->SetEulerAngles({0, 180, 0}); }

void tankenem::OnUnitDead() {
  if (EnemySpawnManager* manager = EnemySpawnManager::instance.get()) manager->EnemyKilled(transform());
}

// The argument reads the other way round from the name: false stops the tank, true lets it go on.
// Clearing enem makes a running ShootRoutine end at its next wake.
void tankenem::StopShooting(bool shootingStatus) {
  if (!shootingStatus) enem = nullptr;
  SetEnabled(shootingStatus);
}

void tankenem::Update() {
  if (!startshot) transform()->SetLocalEulerAngles({0, -90, 0});
  if (!enem)
    if (GameObject* seen = RandomColliderObject(transform()->position(), kEnemySightRange, lr)) enem = seen;
  if (enem && !startshot) StartCoroutine(ShootRoutine());
  if (startshot)
    if (GameObject* target = enem.get()) transform()->LookAt(target->transform());
  auto* hp = GetComponent<healthctr>();
  if (hp && hp->health <= 0) {
    ReleaseDeathChildren(transform());
    OnUnitDead();
    if (groundEffect) Instantiate(groundEffect, transform()->position(), Quaternion::identity());
    Destroy(gameObject());
  }
}

Routine tankenem::ShootRoutine() {
  startshot = true;
  while (GameObject* target = enem.get()) {
    if (Vector3::Distance(transform()->position(), target->transform()->position()) <= kEnemySightRange) {
      if (bullet) {
        GameObject* shell = Instantiate(bullet, transform()->position(), Quaternion::identity());
        if (auto* b = shell->GetComponent<bullettankenem>()) b->g = target;
      }
    } else {
      // The wait below still follows. If Update finds another target meanwhile, this same routine
      // goes on with it; otherwise the loop ends and startshot is cleared.
      enem = nullptr;
    }
    co_await WaitForSeconds{kShotInterval};
  }
  startshot = false;
}

}  // namespace fl
