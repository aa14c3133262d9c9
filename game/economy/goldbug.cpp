/*
 * Eases the gold holder each frame towards a height derived from the silver count.
 */
#include "game/economy/goldbug.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace fl {

void goldbug::Start() { v = transform()->localPosition(); }

void goldbug::Update() {
  const GameObject* silver = grisbug.get();
  const int count = silver ? silver->transform()->childCount() : 0;
  y = 0.1f * static_cast<float>(count);
  // Five silver coins give y = 0.5 and a target height of 1.1; v.y is not used.
  const Vector3 target(v.x, y + 0.6f, v.z);
  transform()->SetLocalPosition(Vector3::Lerp(transform()->localPosition(), target, Time::deltaTime * 5.0f));
}

}  // namespace fl
