#pragma once
// An allied projectile: its area damage only ever hurts units on the "enem" layer.
#include "game/units/BulletScript.h"

namespace fl {

class AllyBulletScript : public BulletScript {
 public:
  void GiveAOEDamage() override;
};

}  // namespace fl
