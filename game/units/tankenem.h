#pragma once
// Direct-steering enemy tank: stands where its zone put it and shells any target within 10.
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "game/units/IEnemy.h"
#include "game/units/IStopShooting.h"

namespace fl {

struct Prefab;

class tankenem : public Behaviour, public IEnemy, public IStopShooting {
 public:
  static constexpr float kShotInterval = 2.0f;  // seconds between shells

  bool standby = false;                  // not used: the tank never marches
  bool startshot = false;                // the shooting routine runs
  Vector3 v;                             // not used
  Ref<GameObject> enem;                  // the target being shelled
  const Prefab* bullet = nullptr;        // template carrying a bullettankenem
  uint32_t lr = 0;                       // layers of its targets
  const Prefab* groundEffect = nullptr;  // scorch mark left where the tank dies

  // Faces the tank toward the player's side; the destination is ignored.
  void SetInitialDestination(Transform* destination) override;
  void OnUnitDead() override;
  void StopShooting(bool shootingStatus) override;

 protected:
  void Update() override;

 private:
  Routine ShootRoutine();
};

}  // namespace fl
