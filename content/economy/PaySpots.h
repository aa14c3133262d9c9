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

// Silver prices of the base's boxes, against the 8 to 10 silver coins a first-level
// tile's enemies drop (one per foot soldier).
namespace price {
constexpr int kBarracks = 6;  // free on level index 0, so a fresh level always starts
constexpr int kTankFactory = 8;
}  // namespace price

// Puts unlock boxes in front of the base's "Barracks" and "TankFactory" (hiding
// them until paid) and the soldier level-up spot beside the march line. Buildings
// missing under `baseRoot` get no box.
void BuildBaseUnlocks(Transform* baseRoot);

}  // namespace fl::content
