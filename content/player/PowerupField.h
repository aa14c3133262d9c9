#pragma once
// The figure's power-up field and the boost it gives allied soldiers.
namespace fl {
class GameObject;
class Transform;
struct Prefab;
}  // namespace fl

namespace fl::content {

// An untagged trigger sphere under `figure` (radius from the data file) that
// meets allies only, with its translucent blue ground ring; off until a fight.
GameObject* BuildPowerupField(Transform* figure);
// Gives an allied soldier its AlliesBooster, the icon anchor over its head included.
void AddAlliesBooster(GameObject* soldier);
// The orange chevron shown over a boosted ally ("powerup_icon").
const Prefab* PowerupIconTemplate();

}  // namespace fl::content
