/*
 * Runs one timed flight at a time. A drone registers through SetCurrentDrone, ActivateDroneMode
 * hands it camera and controls and fixes the end time, and Update reports the time left until
 * DeactivateDroneMode undoes it all. The droneFlying flag gates Update.
 */
#include "game/buildings/DroneManager.h"

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "engine/core/Time.h"
#include "engine/ui/Slider.h"
#include "game/buildings/Countdown.h"
#include "game/buildings/DroneController.h"
#include "game/core/LevelManager.h"

namespace fl {

void DroneManager::Awake() { ClaimSingleton(instance, this); }

void DroneManager::SetCurrentDrone(Transform* droneTransform) {
  LogInfo("CurrentDroneSet");
  // The last drone to register is the one that is launched, timed and destroyed.
  currentDrone = droneTransform;
  droneScript = droneTransform ? droneTransform->GetComponent<DroneController>() : nullptr;
  onDroneActivate.Invoke();
}

void DroneManager::ActivateDroneMode() {
  DroneController* drone = droneScript.get();
  // Without a registered, living drone nothing is changed, so the player is not frozen with no
  // flight to end it.
  if (!currentDrone || !drone) {
    LogInfo("Returning");
    return;
  }
  deativationTime = static_cast<float>(Time::time) + droneFlyTime;
  if (VirtualCamera* cam = droneCam.get()) {
    cam->follow = currentDrone.get();
    cam->lookAt = currentDrone.get();
    cam->gameObject()->SetActive(true);
  }
  drone->ActivateFlying();
  if (LevelManager* level = LevelManager::instance.get()) level->SetPlayerMovement(false);
  droneFlying = true;
  if (GameObject* ui = droneUI.get()) ui->SetActive(true);
  if (Slider* slider = droneTimeIndicator.get()) slider->SetValue(0.0f);
}

void DroneManager::Update() {
  if (!droneFlying) return;
  DroneController* drone = droneScript.get();
  const float left = deativationTime - static_cast<float>(Time::time);
  // A drone that vanished early also ends the mode, otherwise the player would stay frozen until
  // the time ran out.
  if (left <= 0.0f || !drone) {
    DeactivateDroneMode();
    return;
  }
  // Of a 30 s flight with 15 s left this gives 0.5, and the drone's label shows 15.
  const float share = droneFlyTime > 0.0f ? left / droneFlyTime : 0.0f;
  drone->UpdateTimeIndicator(RoundToInt(left), share);
  if (Slider* slider = droneTimeIndicator.get()) slider->SetValue(share);
}

void DroneManager::DeactivateDroneMode() {
  // Has to come before droneScript is cleared, as that is the only way to the drone here.
  if (DroneController* drone = droneScript.get()) drone->DestroyDrone();
  currentDrone = nullptr;
  droneScript = nullptr;
  if (LevelManager* level = LevelManager::instance.get()) level->SetPlayerMovement(true);
  if (VirtualCamera* cam = droneCam.get()) {
    // Cleared so that the camera keeps no hold on the destroyed drone.
    cam->follow = nullptr;
    cam->lookAt = nullptr;
    cam->gameObject()->SetActive(false);
  }
  droneFlying = false;
  if (GameObject* ui = droneUI.get()) ui->SetActive(false);
}

}  // namespace fl
