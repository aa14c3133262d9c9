#pragma once
// The drone site: keeps one bomber drone parked on its pad and builds a new one
// `waitTime` seconds after each launch. Walking into its trigger flies the parked
// drone; during the countdown it offers a rewarded video that builds one a
// second later.
#include "engine/core/GameObject.h"
#include "game/buildings/ITriggerable.h"
#include "game/services/IAdsRewardHolder.h"

namespace fl {

class Text;
struct Prefab;

class DroneBuilding : public Behaviour, public ITriggerable, public IAdsRewardHolder {
 public:
  const Prefab* droneTemplate = nullptr;        // the drone
  Ref<Transform> droneSpawnPoint;               // the pad; the site itself when empty
  const Prefab* droneSpawnParticles = nullptr;  // shown over the pad when a drone is placed; may be null
  Ref<Text> waitTimeIndicator;                  // countdown; may be empty
  float waitTime = 300.0f;                      // seconds between drones
  float nextShotTime = 0.0f;                    // game time after which a new drone is built; 0 builds at once
  bool SpawnedDrone = false;                    // a drone is parked on the pad
  Ref<GameObject> parkedDrone;                  // the parked drone, while there is one
  int launches() const { return launches_; }    // for summaries

  static constexpr float kRewardDelay = 1.0f;

  void ActivateDrone();
  void OnWaitDone() override { ActivateDrone(); }
  void ActivateAdvertisementReward() override;
  void SpawnDrone();
  void UpdateWaitText();

 protected:
  void Update() override;

 private:
  int launches_ = 0;
};

// The site's walk-in trigger: the player entering asks the site for a drone.
class DroneTrigger : public Behaviour {
 protected:
  void OnTriggerEnter(Collider* other) override;
};

}  // namespace fl
