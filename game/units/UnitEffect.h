#pragma once
// A one-shot effect of combat (muzzle flash, impact, explosion): plays its
// particles when it appears and removes itself `lifetime` seconds later.
#include "engine/core/GameObject.h"

namespace fl {

class UnitEffect : public Behaviour {
 public:
  float lifetime = 1.0f;  // seconds of game time before the object goes

 protected:
  void OnEnable() override;
};

}  // namespace fl
