#include "game/economy/CoinMotion.h"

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
}  // namespace

void StepCoinMotion(Transform* coin, std::string_view holderName, Vector3& target) {
  Transform* parent = coin->parent();
  if (!parent) return;
  GameObject* holder = parent->gameObject();
  if (holder->name() == holderName) {
    target = Vector3(0.0f, kStackStep * static_cast<float>(coin->GetSiblingIndex()), 0.0f);
    coin->SetLocalPosition(Vector3::Lerp(coin->localPosition(), target, Time::deltaTime * kStackRate));
    coin->SetLocalEulerAngles(Vector3(0.0f, -90.0f, 0.0f));
  } else if (holder->CompareTag(tags::kCoinTarget)) {
    target = Vector3(0.0f, 0.0f, 0.0f);
    coin->SetLocalPosition(Vector3::Lerp(coin->localPosition(), target, Time::deltaTime * kPayRate));
    coin->SetLocalEulerAngles(Vector3(-90.0f, 0.0f, 0.0f));
    GameObject* go = coin->gameObject();
    if (Vector3::Distance(coin->localPosition(), target) <= kArrivedDistance && !go->IsDestroyPending()) Destroy(go);
  }
}

}  // namespace fl
