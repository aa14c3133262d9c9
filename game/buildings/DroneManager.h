#pragma once
// Drone mode: the registered drone takes off and is steered with the level's
// joystick under the drone camera for `droneFlyTime` seconds while the figure
// stands frozen; then the drone is destroyed and control returns.
#include "engine/core/Callback.h"
#include "engine/core/GameObject.h"

namespace fl {

class DroneController;
class Slider;
class VirtualCamera;

class DroneManager : public Behaviour {
 public:
  static inline Ref<DroneManager> instance;

  Ref<VirtualCamera> droneCam;                      // follows the drone
  Ref<GameObject> droneUI;                          // the drone-mode overlay; may be empty
  Ref<Slider> droneTimeIndicator;                   // flight time left, 1 to 0; may be empty
  float droneFlyTime = 30.0f;                       // seconds of flight
  Ref<Transform> currentDrone;                      // the drone that registered last
  Callback<> onDroneActivate{"onDroneActivate"};    // a drone registered
  Callback<> onDroneModeStart{"onDroneModeStart"};  // never raised
  Callback<> onDroneModeStop{"onDroneModeStop"};    // never raised
  float deativationTime = 0.0f;                     // game time the flight ends
  bool droneFlying = false;
  Ref<DroneController> droneScript;  // the current drone's controller

  void SetCurrentDrone(Transform* droneTransform);
  void ActivateDroneMode();
  void DeactivateDroneMode();

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace fl
