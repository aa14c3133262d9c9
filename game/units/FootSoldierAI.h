#pragma once
// Humanoid foot soldier: finds a target on its enemy layers, walks up to it and
// plays its firing animation at its fire rate (it fires no projectile).
#include "game/units/HumanoidAI.h"

namespace fl {

class Animator;

class FootSoldierAI : public HumanoidAI {
 public:
  Ref<Animator> anim;
  float fireRate = 0.5f;            // seconds between shots
  Ref<Transform> bulletSpawnPoint;  // not used
  float nextShotTime = 0;           // game time of the next shot

 protected:
  void IdleState() override;
  void MovingState() override;
  void AttackingState() override;
  void DeadState() override;

 private:
  void PlayAnim(const char* state);
};

}  // namespace fl
