#pragma once
// State controller of an allied tank: behaves as a soldier controller.
#include "game/units/ai/SoldierStateController.h"

namespace fl {

class TankStateController : public SoldierStateController {};

}  // namespace fl
