#pragma once
// The allied part of the player's base.

namespace fl {
class Transform;
struct Prefab;
}  // namespace fl

namespace fl::content {

// Builds under `baseRoot`: the army spawner (with the "ally_soldier" and "ally_tank"
// templates, so RegisterUnitTemplates must have run), the march line (40 waiting points and its background),
// a built barracks ("tent") and a tank factory (garage), each with a carving
// obstacle, spawn point and, for the factory, the tank's waiting spot. The
// buildings re-parent themselves under the base's building container on start.
void BuildArmyBase(Transform* baseRoot);

// The bigger barracks that an upgrade pad puts in place of the first one: it
// trains a soldier every 1.5 s instead of 2.5 s (registered on first use).
const Prefab* UpgradedBarracksTemplate();

}  // namespace fl::content
