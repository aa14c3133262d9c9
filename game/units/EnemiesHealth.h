#pragma once
// Health of an enemy soldier: the zone does the bookkeeping through the unit-dead callback.
#include "game/units/AlliesHealth.h"

namespace fl {

class EnemiesHealth : public AlliesHealth {
 public:
  void ReduceUnitFromLists() override;
};

}  // namespace fl
