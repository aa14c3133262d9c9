/*
 * Checks the child count every frame; one remaining child, or none, removes the whole group
 * object.
 */
#include "game/level/enemplacectr.h"

namespace fl {

void enemplacectr::Update() {
  if (transform()->childCount() < 2) Destroy(gameObject());
}

}  // namespace fl
