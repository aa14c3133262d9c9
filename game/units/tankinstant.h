#pragma once
// A built tank factory: one tank shortly after it is built and one more after every fight.
#include "engine/core/GameObject.h"

namespace fl {

class tankinstant : public Behaviour {
 public:
  Ref<GameObject> tank;             // not used
  bool onetime = false;             // this peace period's tank has been produced
  Ref<Transform> marchingPosition;  // the tank's waiting spot
  Ref<Transform> spawnPos;          // where the tank is created; the factory itself when empty
  bool canSpawn = false;

  static constexpr float kWarmUpSeconds = 2.0f;

  void DisableSpawning() {
    canSpawn = false;
    onetime = false;
  }
  void EnableSpawning() { canSpawn = true; }

 protected:
  void Start() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

 private:
  Routine WarmUp();
  Routine SubscribeWhenReady();
  bool subscribed_ = false;
};

}  // namespace fl
