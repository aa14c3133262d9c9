#pragma once
// Builders of the base's pay spots: unlock boxes, the soldier level-up spot and
// upgrade buildings, each a ground pad with a trigger and a floating price.
#include <optional>

#include "engine/core/Math.h"

namespace fl {
class GameObject;
class Transform;
struct Prefab;
class instantbox;
class solidlvlup;
class UpgradeBuilding;
}  // namespace fl

namespace fl::content {

// An unlock box at `localPosition` under `parent` asking `price` silver coins for
// `building` (hidden here until paid). `freeOnLevel` opens it for free on that level
// index; `fromLevel` removes the box on earlier levels.
instantbox* BuildUnlockBox(Transform* parent, Vector3 localPosition, int price, GameObject* building,
                           std::optional<int> freeOnLevel = std::nullopt, int fromLevel = 0);

// The soldier level-up spot, paid with gold; its price comes from the saved keys.
solidlvlup* BuildLevelUpSpot(Transform* parent, Vector3 localPosition);

// A pad in front of `current` that replaces it with a copy of `upgraded` once `price` silver is paid.
UpgradeBuilding* BuildUpgradeSpot(Transform* parent, Vector3 localPosition, int price, GameObject* current,
                                  const Prefab* upgraded);

}  // namespace fl::content
