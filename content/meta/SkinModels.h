#pragma once
// The skin models of the player figure: the figure's body in other colours with a
// hat, a gun holder and their own animator over the figure's states ("idle",
// "run", "RifleIdle", "die"), so the figure's animator drives every skin.
#include "engine/core/Math.h"

namespace fl {
struct Prefab;
}

namespace fl::content {

struct SkinLook {
  Color body;
  Color trim;
  Color hat;
  int hatKind = 0;  // 0 helmet, 1 beret, 2 cap, 3 bandana, 4 none
};

// Registers (or replaces) the template "Skin_<skinID>" and returns it.
const Prefab* RegisterSkinTemplate(int skinID, const SkinLook& look);

}  // namespace fl::content
