/*
 * Takes one unit through marching, waiting and fighting, with armyarea, standby and startshot as
 * its state. Update steers and animates it, chooses a zone, then draws a target from that zone's
 * children. ShootRoutine runs beside Update and shares enem and startshot with it: Update fills
 * enem, and the routine fires for as long as enem refers to something.
 */
#include "game/units/armycontroller.h"

#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/core/Tags.h"
#include "game/player/healthctr.h"
#include "game/presentation/SoundManager.h"
#include "game/presentation/dotmanager.h"
#include "game/ui/older/UiManager.h"
#include "game/units/ArmySpawnManager.h"
#include "game/units/DirectSteering.h"
#include "game/units/bulletctr.h"

namespace fl {

using namespace steering;

void armycontroller::Start() {
  dotm = FindObjectOfType<dotmanager>();
  agent = GetComponent<NavMeshAgent>();
  currentFireRate = fireRate;
  steering::CollectZones(enmzon);
  // Seeds the best distance with that of the first zone, for the zone search to compare against.
  if (!enmzon.empty() && enmzon.front())
    a = Vector3::Distance(transform()->position(), enmzon.front()->transform()->position());
  if (SoundManager* sound = SoundManager::instance.get()) sound->Play("solid");
}

void armycontroller::ActivatePowerUpIcon(const Prefab* powerupIcon) {
  if (!powerUpArrowSpawnPoint) {
    Log::Info("No place is specified to activate powerup icon");
    return;
  }
  if (powerupIcon) Instantiate(powerupIcon, powerUpArrowSpawnPoint.get());
}

void armycontroller::DeactivatePowerUpIcon() {
  if (!powerUpArrowSpawnPoint) return;
  for (Transform* child : powerUpArrowSpawnPoint->children()) Destroy(child->gameObject());
}

// Every nearer zone with units re-aims the agent, with a fresh stopping distance.
void armycontroller::ChooseZone() {
  Transform* zone = steering::ChooseZone(transform()->position(), enmzon, a, [this](Transform* zt) {
    if (!agent) return;
    agent->stoppingDistance = Random::Range(kZoneStopMin, kZoneStopMax);
    agent->SetDestination(zt->position());
  });
  // When the search returns null, the zone chosen earlier stays in force.
  if (zone) enemplace = zone;
}

void armycontroller::Update() {
  UiManager* ui = UiManager::instance.get();
  // This exit skips the release of the death children and the spawn count, which belong to a death
  // by lost health below.
  if (ui && ui->flagdown) {
    Destroy(gameObject());
    return;
  }
  if (!armyarea) {
    PlayOnModel(transform(), kRun);
    marchingPosition.y = 0;
    if (agent) {
      agent->SetDestination(marchingPosition);
      // The remaining distance means little while a path is pending, and the speed test keeps a
      // unit that has not set off yet from counting as arrived.
      if (!agent->pathPending() && agent->remainingDistance() < kArrivalDistance &&
          agent->velocity().sqrMagnitude() > 0) {
        armyarea = true;
        standby = true;
        PlayOnModel(transform(), kIdle);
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
        // Redrawn every frame between 8 and 10, while a target needs a distance below 9. A unit
        // halted at 9.5 walks on when a draw gives 8.4, and so can come into range.
        agent->stoppingDistance = Random::Range(kZoneStopMin, kZoneStopMax);
        agent->SetDestination(zone->position());
      }
      const int n = zone->childCount();
      // Child 0 is the zone's marker, so a zone needs at least two children to offer a target and
      // the draw starts at 1. A target is kept until it is gone, because a new one is drawn only
      // while enem is empty.
      if (n > 1 && !enem && Vector3::Distance(transform()->position(), zone->position()) < kPickRange)
        enem = zone->GetChild(Random::Range(1, n))->gameObject();
    } else {
      PlayOnModel(transform(), kIdle);
    }
    if (enem && !startshot) StartCoroutine(ShootRoutine());
    if (startshot) {
      const Vector3 vel = agent ? agent->velocity() : Vector3();
      PlayOnModel(transform(), vel.x < 1 && vel.z < 1 ? kFire : kFireRun);
    } else if (enemplace) {
      PlayOnModel(transform(), kFireRun);
    }
  }
  auto* health = GetComponent<healthctr>();
  if (health && health->health <= 0) {
    // Must come before Destroy, which takes along the children still attached.
    ReleaseDeathChildren(transform());
    if (ArmySpawnManager* army = ArmySpawnManager::instance.get()) army->ReduceSpawnNumber(unitType, transform());
    Destroy(gameObject());
  }
}

Routine armycontroller::ShootRoutine() {
  startshot = true;
  // Reads enem again after each wait, so a target picked meanwhile is taken over by the same run.
  // With none the loop ends, and clearing startshot lets Update start the routine again.
  while (GameObject* target = enem.get()) {
    transform()->LookAt(target->transform());
    if (bullet) {
      GameObject* round = Instantiate(bullet, transform()->position(), Quaternion::identity());
      // A round that finds no target in Update destroys itself, so the target is set right after
      // creation.
      if (auto* b = round->GetComponent<bulletctr>()) b->g = target;
    }
    // The rate is read for each wait, so a boost counts from the next one. A rate of 0.5 gives
    // waits of 0.45 to 0.55 seconds.
    co_await WaitForSeconds{Random::Range(currentFireRate - kFireJitter, currentFireRate + kFireJitter)};
  }
  startshot = false;
}

}  // namespace fl
