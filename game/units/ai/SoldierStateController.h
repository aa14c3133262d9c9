#pragma once
// State controller of an allied soldier: shoots through its UnitShooting.
#include "game/units/ai/StateController.h"

namespace fl {

class UnitShooting;

class SoldierStateController : public StateController {
 public:
  Ref<UnitShooting> shootingScript;  // looked up on creation

  void Shoot() override;
  bool HasTarget() override;

 protected:
  void Awake() override;
};

}  // namespace fl
