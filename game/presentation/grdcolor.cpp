/*
 * Copies the colour once at start-up, so later changes to the list do not reach the material.
 */
#include "game/presentation/grdcolor.h"

#include "engine/render/Material.h"

namespace fl {

void grdcolor::Start() {
  if (mat && c.size() >= 3) mat->color = c[2];
}

}  // namespace fl
