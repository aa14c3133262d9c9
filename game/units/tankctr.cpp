/*
 * Drives one allied tank frame by frame. Until armyarea is set it steers to marchingPosition; a
 * fight sets armyarea too, so the march ends there even if the spot was not reached. During a
 * fight Update picks a zone, then one unit in it, and hands the firing to ShootRoutine, which
 * shares enem and startshot with it.
 */
#include "game/units/tankctr.h"

#include <limits>

#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/core/Tags.h"
#include "game/player/healthctr.h"
#include "game/ui/older/UiManager.h"
#include "game/units/ArmySpawnManager.h"
#include "game/units/DirectSteering.h"
#include "game/units/bullettank.h"

namespace fl {

using namespace steering;

void tankctr::Start() {
  agent = GetComponent<NavMeshAgent>();
  steering::CollectZones(enmzon);
  a = enmzon.empty() ? std::numeric_limits<float>::max()
                     : Vector3::Distance(transform()->position(), enmzon.front()->transform()->position());
}

void tankctr::ChooseZone() {
  if (Transform* zone = steering::ChooseZone(transform()->position(), enmzon, a, [](Transform*) {})) enemplace = zone;
}

void tankctr::Update() {
  UiManager* ui = UiManager::instance.get();
  // Once the flag is down the tank goes at once, without the scorch mark or the ReduceSpawnNumber
  // call of a death in battle.
  if (ui && ui->flagdown) {
    Destroy(gameObject());
    return;
  }
  if (!armyarea) {
    marchingPosition.y = 0;
    if (agent) {
      agent->SetDestination(marchingPosition);
      // A path still being computed has no usable remaining distance, and a tank that has not
      // moved yet must not count as arrived, hence the two extra conditions.
      if (!agent->pathPending() && agent->remainingDistance() < kArrivalDistance &&
          agent->velocity().sqrMagnitude() > 0) {
        armyarea = true;
        standby = true;
      }
    }
  }
  if (standby) transform()->SetLocalRotation(Quaternion::identity());
  if (ui && ui->fight) {
    armyarea = true;
    standby = false;
    ChooseZone();
    if (Transform* zone = enemplace.get()) {
      if (agent) {
        agent->stoppingDistance = Random::Range(kZoneStopMin, kZoneStopMax);
        agent->SetDestination(zone->position());
      }
      // Child 0 is never picked: a zone with one child gives no target, and one with four offers
      // children 1 to 3. A chosen enemy is kept until its reference empties.
      const int n = zone->childCount();
      if (n > 1 && !enem) enem = zone->GetChild(Random::Range(1, n))->gameObject();
    }
    if (enem && !startshot) StartCoroutine(ShootRoutine());
  }
  auto* health = GetComponent<healthctr>();
  if (health && health->health <= 0) {
    ReleaseDeathChildren(transform());
    if (ArmySpawnManager* army = ArmySpawnManager::instance.get()) army->ReduceSpawnNumber(unitType, transform());
    if (groundEffect) Instantiate(groundEffect, transform()->position(), Quaternion::identity());
    Destroy(gameObject());
  }
}

Routine tankctr::ShootRoutine() {
  startshot = true;
  // The first shell leaves without delay. When enem empties the loop ends at its next wake, and
  // clearing startshot lets Update start a routine for the next target.
  while (GameObject* target = enem.get()) {
    transform()->LookAt(target->transform());
    if (bullet) {
      const Vector3 at = pos ? pos->position() : transform()->position();
      GameObject* shell = Instantiate(bullet, at, Quaternion::identity());
      if (auto* b = shell->GetComponent<bullettank>()) b->g = target;
    }
    co_await WaitForSeconds{kShotInterval};
  }
  startshot = false;
}

}  // namespace fl
