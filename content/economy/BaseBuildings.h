#pragma once
// Builders of the two base buildings that turn silver into combat advantages:
// the armory (a depot whose crate pile grows with every coin paid) and the gun
// building (a weapons hut under a spinning rifle sign that arms the figure).
//
// Each building's front (its pay pad) faces the base's centre line: towards +x
// when built left of it (localPosition.x < 0), towards -x otherwise. Both are
// built active and return their root, so a caller inside a scene build can hide
// it behind an unlock box before anything wakes. Outside a scene build the
// components wake when the builder returns (the gun building then hands out
// its 50 bullets at once).
#include "engine/core/Math.h"

namespace fl {
class GameObject;
class Transform;
struct Prefab;
}  // namespace fl

namespace fl::content {

// Footprints in the building's own space, before the turn (front towards +z,
// the root at the origin): the armory covers x -3.2..3.2 and z -2.6..6.0, the gun
// building x -2.4..2.4 and z -2.4..5.8; the far end is the pay pad in both.

// The armory under `baseRoot` at `localPosition`: a depot shed with a raised
// loading deck, 8 pile slots (a 4 x 2 grid) with the next-box marker over slot 0
// at world height 1.3, the "armor_box" crate as its box template, a pay pad with
// ArmorAddTrigger in front, and a floating "count/max" label (ArmorNumberIndicator).
GameObject* BuildArmory(Transform* baseRoot, Vector3 localPosition);

// The gun building under `baseRoot` at `localPosition`: a sandbagged hut whose
// rifle sign spins (GunBuildingModelRotation), a GunBuilding that hands out
// bullets and scales the hut in whenever it is shown, and a pay pad in front with
// GunBuildingTrigger and GunBuildingBoxColliderActivation on the object of its
// trigger box (switched on here, so the first level can pay it too) and a "0/10" label.
GameObject* BuildGunBuilding(Transform* baseRoot, Vector3 localPosition);

// The armory's crate: a small olive box that pops in (registered as "armor_box" on first use).
const Prefab* ArmorBoxTemplate();

}  // namespace fl::content
