/*
 * Keeps a parked drone on the pad and a wait between launches. Update builds a drone once game
 * time passes nextShotTime and none is parked. DroneTrigger passes the player's entry to
 * ActivateDrone, which either launches through DroneManager and restarts the wait, or offers a
 * rewarded video. SpawnedDrone and nextShotTime are the state these steps share.
 */
#include "game/buildings/DroneBuilding.h"

#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "game/buildings/Countdown.h"
#include "game/buildings/DroneManager.h"
#include "game/buildings/RewardAnalytics.h"
#include "game/core/Tags.h"
#include "game/services/AdvertisementRewardsManager.h"
#include "game/ui/UIManager.h"

namespace fl {

void DroneBuilding::Update() {
  if (Time::time > nextShotTime && !SpawnedDrone) {
    const Vector3 pad = droneSpawnPoint ? droneSpawnPoint->position() : transform()->position();
    if (droneSpawnParticles) Instantiate(droneSpawnParticles, pad + Vector3(0, 1, 0), Quaternion::identity());
    SpawnDrone();
  }
  UpdateWaitText();
}

void DroneBuilding::SpawnDrone() {
  if (!droneTemplate) return;
  const Vector3 pad = droneSpawnPoint ? droneSpawnPoint->position() : transform()->position();
  GameObject* drone = Instantiate(droneTemplate, pad, Quaternion::identity());
  drone->transform()->SetParent(transform(), true);
  parkedDrone = drone;
  SpawnedDrone = true;
}

// Once nextShotTime has passed the difference is negative, and CountdownText holds the label at "0
// : 0".
void DroneBuilding::UpdateWaitText() {
  if (Text* text = waitTimeIndicator.get()) text->SetText(CountdownText(nextShotTime - static_cast<float>(Time::time)));
}

void DroneBuilding::ActivateDrone() {
  if (SpawnedDrone) {
    if (DroneManager* manager = DroneManager::instance.get()) manager->ActivateDroneMode();
    SpawnedDrone = false;
    parkedDrone = nullptr;
    // The wait runs from the launch, not from the end of the flight: launched at 40 with waitTime
    // 300, the next drone appears in the first frame after 340.
    nextShotTime = static_cast<float>(Time::time) + waitTime;
    ++launches_;
    return;
  }
  if (AdvertisementRewardsManager* rewards = AdvertisementRewardsManager::instance.get())
    rewards->SetCurrentRewardFunction(this);
  if (UIManager* ui = UIManager::instance.get()) ui->ActivateAdvertUI();
}

void DroneBuilding::ActivateAdvertisementReward() {
  // Replaces what is left of the wait; Update then builds the drone as usual, and the player has
  // to enter the trigger again to fly it.
  nextShotTime = static_cast<float>(Time::time) + kRewardDelay;
  LogRewardedVideoWatched("On_Drone_Reward");
}

void DroneTrigger::OnTriggerEnter(Collider* other) {
  if (!other || !other->gameObject()->CompareTag(tags::kPlayer)) return;
  if (auto* building = GetComponentInParent<DroneBuilding>()) building->ActivateDrone();
}

}  // namespace fl
