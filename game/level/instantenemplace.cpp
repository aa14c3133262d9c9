/*
 * Chooses one enemy group when the object starts and creates it at this object's position,
 * unrotated. The choice depends on the saved level counter and the lvl switch, and can be none.
 */
#include "game/level/instantenemplace.h"

#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/SaveKeys.h"

namespace fl {

void instantenemplace::Start() {
  const int counter = save::Get(save::kOlderLevel);
  const Prefab* chosen = nullptr;
  auto randomGroup = [this]() -> const Prefab* {
    if (enems.empty()) return nullptr;
    return enems[static_cast<size_t>(Random::Range(0, static_cast<int>(enems.size())))];
  };
  // With lvl set, counter 0 gives g1, 1 gives g2 and 5 a random group. Without it, counter 0
  // creates nothing and 1 already draws at random.
  if (lvl) {
    if (counter == 0)
      chosen = g1;
    else if (counter == 1)
      chosen = g2;
    else if (counter >= 2)
      chosen = randomGroup();
  } else if (counter > 0) {
    chosen = randomGroup();
  }
  if (chosen) Instantiate(chosen, transform()->position(), Quaternion::identity());
}

}  // namespace fl
