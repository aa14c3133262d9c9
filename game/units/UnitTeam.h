#pragma once
// Which side a unit fights for.

namespace fl {

enum class UnitTeam { None = 0, Ally = 1, Enemy = 2 };

}  // namespace fl
