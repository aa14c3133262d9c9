#include "game/economy/CoinMotion.h"

#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/core/Tags.h"

namespace fl {

namespace {
constexpr float kStackStep = 0.1f;  // height of one coin on a stack
constexpr float kStackRate = 5.0f;  // fraction of the remaining offset per second on a stack
constexpr float kPayRate = 15.0f;   // the same while flying into a pay spot
constexpr float kArrivedDistance = 0.1f;

// Moves a coin's local pose, leaving a coin that has settled (the same bits as it
// already has) untouched, so its collider is not re-placed every frame.
void Place(Transform* coin, Vector3 position, const Quaternion& rotation) {
  const Vector3 p = coin->localPosition();
  const Quaternion q = coin->localRotation(), stored = rotation.normalized();
  if (std::memcmp(&p, &position, sizeof p) != 0) coin->SetLocalPosition(position);
  if (std::memcmp(&q, &stored, sizeof q) != 0) coin->SetLocalRotation(rotation);
}
}  // namespace

void StepCoinMotion(Transform* coin, std::string_view holderName, Vector3& target) {
  Transform* parent = coin->parent();
  if (!parent) return;
  GameObject* holder = parent->gameObject();
  if (holder->name() == holderName) {
    target = Vector3(0.0f, kStackStep * static_cast<float>(coin->GetSiblingIndex()), 0.0f);
    static const Quaternion kFlat = Quaternion::Euler(Vector3(0.0f, -90.0f, 0.0f));
    Place(coin, Vector3::Lerp(coin->localPosition(), target, Time::deltaTime * kStackRate), kFlat);
  } else if (holder->CompareTag(tags::kCoinTarget)) {
    target = Vector3(0.0f, 0.0f, 0.0f);
    static const Quaternion kUpright = Quaternion::Euler(Vector3(-90.0f, 0.0f, 0.0f));
    Place(coin, Vector3::Lerp(coin->localPosition(), target, Time::deltaTime * kPayRate), kUpright);
    GameObject* go = coin->gameObject();
    if (Vector3::Distance(coin->localPosition(), target) <= kArrivedDistance && !go->IsDestroyPending()) Destroy(go);
  }
}

}  // namespace fl
