/*
 * Turns the saved soldier level into a dot count and activates that many children.
 */
#include "game/presentation/dotmanager.h"

#include <algorithm>

#include "game/core/SaveKeys.h"

namespace fl {

void dotmanager::editdot() {
  // Level 3 gives 14 dots; from level 16 the cap of 40 holds.
  dotlvl = std::min(kDotsPerLevel * save::Get(save::kSolidLevel) + kStartingDots, kMaxDots);
  const int shown = std::min(dotlvl, transform()->childCount());
  for (int i = 0; i < shown; ++i) transform()->GetChild(i)->gameObject()->SetActive(true);
}

}  // namespace fl
