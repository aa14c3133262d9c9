/*
 * Each frame while go is set, eases the object toward a goal derived from v; coming within 0.3 of
 * v.z, or passing it, clears go.
 */
#include "game/presentation/materailctr.h"

#include "engine/core/Time.h"

namespace fl {

void materailctr::Awake() {
  if (tr) offset = transform()->position() - tr->position();
}

void materailctr::Update() {
  Vector3 p = transform()->position();
  if (go && p.z < v.z) {
    c = Vector3(v.x + offset.x, p.y, v.z + offset.z + 8.0f);
    // A 0.02 s frame covers 40% of the remaining gap; the clamp keeps a long frame from
    // overshooting the goal.
    p = p + (c - p) * Mathf::Clamp01(Time::deltaTime * 20.0f);
    transform()->SetPosition(p);
  }
  if (v.z > 0.0f && p.z >= v.z - 0.3f) go = false;
}

}  // namespace fl
