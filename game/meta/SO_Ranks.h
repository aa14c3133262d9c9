#pragma once
// One rank of the ladder the player climbs by winning levels.
#include <string>

#include "engine/core/Assets.h"
#include "engine/render/Texture2D.h"

namespace fl {

struct SO_Ranks : Asset {
  const Sprite* rankImage = nullptr;  // the badge; may be empty
  std::string rankName;
  // Total points needed to leave this rank; also the width of its band on the
  // win screen's slider. Always > 0 (the loader refuses anything else).
  int requiredPoints = 0;
};

}  // namespace fl
