#pragma once
// Role of the direct-steering allies: what kind of unit they are and which transform stands for them.
#include "game/units/UnitType.h"

namespace fl {

class Transform;

class ITrackable {
 public:
  virtual ~ITrackable() = default;
  virtual UnitType ShareUnitType() const = 0;
  virtual Transform* RemoveFromList() = 0;
};

}  // namespace fl
