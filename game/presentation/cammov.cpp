/*
 * Eases the object towards the player's position plus the offset measured in Start.
 */
#include "game/presentation/cammov.h"

#include "engine/core/Time.h"
#include "game/player/PlayerController.h"

namespace fl {

void cammov::Start() {
  if (auto* player = FindObjectOfType<PlayerController>())
    v = transform()->position() - player->transform()->position();
}

void cammov::FixedUpdate() {
  auto* player = FindObjectOfType<PlayerController>();
  if (!player) return;
  const Vector3 goal = player->transform()->position() + v;
  // At speed 5 a step of 0.02 s gives t = 0.1; the clamp keeps a long step from overshooting the
  // goal.
  const float t = Mathf::Clamp(speed * Time::deltaTime, 0.0f, 1.0f);
  transform()->SetPosition(Vector3::Lerp(transform()->position(), goal, t));
}

}  // namespace fl
