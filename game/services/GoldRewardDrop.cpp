/*
 * Lowers the drop each frame, clamps it at groundY and removes it there.
 */
#include "game/services/GoldRewardDrop.h"

#include <vector>

#include "engine/core/Time.h"

namespace fl {

void GoldRewardDrop::Update() {
  Vector3 p = transform()->position();
  p.y -= fallSpeed * Time::deltaTime;
  if (p.y > groundY) {
    transform()->SetPosition(p);
    return;
  }
  p.y = groundY;
  transform()->SetPosition(p);
  // Listed first, because detaching a coin while counting children would shift the indexes.
  std::vector<Transform*> coins;
  for (int i = 0; i < transform()->childCount(); ++i) coins.push_back(transform()->GetChild(i));
  for (Transform* coin : coins) coin->SetParent(nullptr, true);
  Destroy(gameObject());
}

}  // namespace fl
