#pragma once
// Kind of unit: selects ally lists, destroy delays, enemy templates and hit distances.

namespace fl {

enum class UnitType { FootSoldier = 0, Tank = 1, BigSoldier = 2 };

}  // namespace fl
