#pragma once
// The level's look-camera drag area and its focus camera.
namespace fl {
class FocusManager;
class Joystick;
class Transform;
}  // namespace fl

namespace fl::content {

// Builds, under `parent`: a drag area across the top of the screen (below every
// other canvas and above `stick`'s area) that feeds the look target's
// MoveLookCamTarget, and the focus manager with its hidden focus camera and target.
FocusManager* BuildGuideCameras(Transform* parent, Transform* lookCamTarget, const Joystick* stick);

}  // namespace fl::content
