/*
 * Turns towards its target every frame and deactivates its object without one; SetTarget alone
 * does not reactivate it.
 */
#include "game/meta/IndicatorArrow.h"

namespace fl {

void IndicatorArrow::Update() {
  if (!pointTarget) {
    gameObject()->SetActive(false);
    return;
  }
  transform()->LookAt(pointTarget->position());
}

}  // namespace fl
