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

// Silver prices of the base's boxes and pads. A tile's enemies drop 8 to 13 silver
// coins (one per foot soldier) and every level starts with kStarterCoins on the
// base: the first tile pays the armory, the second the tank factory, and so on.
namespace price {
constexpr int kStarterCoins = 8;      // laid on the base at every level start
constexpr int kBarracks = 6;          // free on level index 0, so a fresh level always starts
constexpr int kTankFactory = 10;
constexpr int kArmory = 6;
constexpr int kGunBuilding = 8;
constexpr int kBarracksUpgrade = 14;  // the faster barracks
}  // namespace price

// Where the base's pieces stand, in base space (+z faces the enemy, the march
// line runs from (7, 0, -2) towards -z).
namespace layout {
inline const Vector3 kBarracksUpgradePad{-9.0f, 0, -8.5f};
inline const Vector3 kLevelUpSpot{0, 0, -6.0f};
inline const Vector3 kFightPad{7.0f, 0, 3.0f};
inline const Vector3 kHealPad{15.0f, 0, 9.0f};
inline const Vector3 kArmory{-21.0f, 0, -3.0f};        // covers x -23.6..-15.4, its pay pad at the inner end
inline const Vector3 kArmoryBox{-19.5f, 0, -3.0f};     // on the middle of the armory's plot
inline const Vector3 kGunBuilding{20.0f, 0, -3.0f};    // covers x 14.2..22.4, its pay pad at the inner end
inline const Vector3 kGunBuildingBox{18.3f, 0, -3.0f};
inline const Vector3 kStarterCoins{0, 0, 3.5f};  // centre of the coin arc
}  // namespace layout

// Grows the base under `baseRoot` (built by BuildArmyBase): unlock boxes in front
// of the barracks (with its upgrade pad, free on level index 0), the tank factory,
// the armory and the gun building (each hidden until paid); the soldier level-up
// spot; the fight and heal pads. Buildings missing under `baseRoot` get no box.
void BuildBaseUnlocks(Transform* baseRoot);

// Lays `count` loose silver coins in an arc around `worldCenter` under `parent`.
void LayStarterCoins(Transform* parent, Vector3 worldCenter, int count);

}  // namespace fl::content
