#pragma once
// The player's commander figure, its camera and its on-screen joystick.
#include "engine/core/Math.h"

namespace fl {
class GameObject;
class Transform;
}  // namespace fl

namespace content {

// Builds the figure (tagged "Player", layer "army") with its shooting range,
// gun, health, health bar, animator and footsteps under `parent`, plus the
// player camera following it and the joystick. Returns the figure.
fl::GameObject* BuildPlayer(fl::Transform* parent, fl::Vector3 position);

}  // namespace content
