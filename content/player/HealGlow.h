#pragma once
// The green glow around the figure while it heals: on the heal pad, or near it.
namespace fl {
class GameObject;
class Transform;
}  // namespace fl

namespace fl::content {

// "Healer": the layer of the heal pad, whose nearness shows the glow.
inline constexpr int kHealerLayer = 17;

// Gives `figure`'s controller its hidden glow and the healer layer, and puts the
// base's heal pad on that layer.
void AddHealGlow(GameObject* figure, Transform* baseRoot);

}  // namespace fl::content
