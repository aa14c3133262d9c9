#pragma once
// The player's commander figure, its cameras and its on-screen joystick.
#include <memory>

#include "engine/core/Math.h"

namespace fl {
class GameObject;
class Joystick;
class Transform;
class VirtualCamera;
struct AnimatorController;
struct Prefab;
}  // namespace fl

namespace fl::content {

// Physics layer of the figure's shooting range: it meets only "enem".
constexpr int kPlayerRangeLayer = 11;

// Everything BuildPlayer makes; the scene hands these to the level run controller.
struct PlayerRig {
  GameObject* figure = nullptr;        // tagged "Player", layer "army"
  VirtualCamera* playerCam = nullptr;  // follows the figure at (0, 34, -26), 60 degree lens
  VirtualCamera* lookCam = nullptr;    // follows the look target; off until the player drags
  Transform* lookCamTarget = nullptr;  // carries MoveLookCamTarget
  VirtualCamera* nukeCam = nullptr;    // off until a missile flies
  Joystick* joystick = nullptr;
};

// Builds the figure with its shooting range, gun, health, health bar, animator
// and footsteps at `position` under `parent`, plus its cameras and the joystick.
// When a LevelManager is registered its figure, camera and joystick slots are filled.
PlayerRig BuildPlayerRig(Transform* parent, Vector3 position);
// The figure alone of BuildPlayerRig.
GameObject* BuildPlayer(Transform* parent, Vector3 position);

// Adds the small trigger on the "FlagSensor" layer through which `figure` (which
// needs a Rigidbody) touches flags; flags meet nothing else.
void AddFlagSensor(GameObject* figure);

// The figure's animator states ("idle", "run", "RifleIdle", "die"), shared by every skin model.
std::shared_ptr<AnimatorController> FigureController();

// The figure's projectile and the "Player Armed" popup templates (registered on first use).
const Prefab* PlayerBulletTemplate();
const Prefab* PlayerPopupTemplate();

}  // namespace fl::content
