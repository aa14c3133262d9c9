/*
 * Takes a fresh snapshot of the base's strike and supply sites from the scene's objects and
 * managers, which the bot's errands then plan from. Each look clears the pads, flags, boxes and
 * launch counts before filling them in again, so a site that is gone reads as absent. Positions
 * are not cleared and mean something only while their pad or flag is set.
 */
#include "autopilot/AutoPilotSites.h"

#include "game/buildings/DroneBuilding.h"
#include "game/buildings/DroneManager.h"
#include "game/buildings/NukeBuilding.h"
#include "game/buildings/NukeTrigger.h"
#include "game/buildings/RewardBox.h"
#include "game/buildings/RewardBoxSpawnManager.h"
#include "game/buildings/StorageBoxScript.h"
#include "game/buildings/TruckManager.h"
#include "game/economy/GameCurrencyManager.h"

namespace fl {

void AutoPilotSites::Look() {
  nukePad = dronePad = storagePad = nullptr;
  nukeReady = droneParked = droneFlying = storageTransferring = false;
  boxes.clear();
  nukes = drones = storageCoins = 0;
  if (NukeBuilding* nuke = FindObjectOfType<NukeBuilding>(true)) {
    // Read before the active check, so launches still count while the building is switched off;
    // the drone site and the storage chest work the same way.
    nukes = nuke->launches();
    if (nuke->isActiveAndEnabled())
      if (NukeTrigger* pad = nuke->GetComponentInChildren<NukeTrigger>()) {
        nukePad = pad->gameObject();
        nukePadPosition = pad->transform()->position();
        nukeReady = nuke->IsReady();
      }
  }
  if (DroneBuilding* site = FindObjectOfType<DroneBuilding>(true)) {
    drones = site->launches();
    if (site->isActiveAndEnabled())
      if (DroneTrigger* pad = site->GetComponentInChildren<DroneTrigger>()) {
        dronePad = pad->gameObject();
        dronePadPosition = pad->transform()->position();
        droneParked = site->SpawnedDrone;
      }
  }
  if (DroneManager* manager = DroneManager::instance.get(); manager && manager->droneFlying && manager->currentDrone) {
    droneFlying = true;
    dronePosition = manager->currentDrone->position();
  }
  // A box is listed only once it has stopped falling and its hold trigger is active, so PlanBox
  // never walks to one still in the air.
  for (RewardBox* box : FindObjectsOfType<RewardBox>())
    if (box->stopFalling && box->triggerHoldingObject && box->triggerHoldingObject->activeInHierarchy())
      boxes.emplace_back(box->gameObject());
  if (StorageBoxScript* storage = FindObjectOfType<StorageBoxScript>(true)) {
    storageCoins = storage->coinsGiven();
    if (storage->isActiveAndEnabled())
      if (NukeTrigger* pad = storage->GetComponentInChildren<NukeTrigger>()) {
        storagePad = pad->gameObject();
        storagePadPosition = pad->transform()->position();
        storageTransferring = storage->startCoinsTransfer;
      }
  }
  // Without a currency manager this reads 0, and PlanStorage then leaves the chest alone.
  savedGold = GameCurrencyManager::instance ? GameCurrencyManager::instance->LoadCurrencyAmount(0) : 0;
  boxesOpened = RewardBoxSpawnManager::instance ? RewardBoxSpawnManager::instance->boxesOpened() : 0;
  truckTrips = TruckManager::instance ? TruckManager::instance->tripsDone() : 0;
}

}  // namespace fl
