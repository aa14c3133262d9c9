#pragma once
// Builders of the base's pay spots: unlock boxes, the soldier level-up spot and
// upgrade buildings, each a ground pad with a trigger and a floating price.
#include <optional>
#include <string>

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

// A ground pad tagged `tag` ("fight", "heal") with a floating caption: the
// figure's contact logic reacts to the tag.
GameObject* BuildZonePad(Transform* parent, Vector3 localPosition, const char* tag, const std::string& caption,
                         Color color);

// Grows the base under `baseRoot` (built by BuildArmyBase): unlock boxes in front
// of the barracks (with its upgrade pad, free on the level of prices.json), the
// tank factory, the armory and the gun building (each hidden until paid); the
// soldier level-up spot; the fight and heal pads. Prices and places come from
// content/economy (BaseTuning.h). Buildings missing under `baseRoot` get no box.
void BuildBaseUnlocks(Transform* baseRoot);

// Lays `count` loose silver coins in an arc around `worldCenter` under `parent`
// (spacing and bend from base_layout.json).
void LayStarterCoins(Transform* parent, Vector3 worldCenter, int count);

}  // namespace fl::content
