/*
 * Writes single values straight into a virtual camera and does nothing while the reference is
 * empty.
 */
#include "game/presentation/CameraSetup.h"

#include "engine/camera/VirtualCamera.h"

namespace fl {

// SetZoom goes through currentCamera and so works before this runs; the offset setters need
// transposer.
void CameraSetup::Start() { transposer = currentCamera; }

void CameraSetup::SetCameraPositionX(float x) {
  if (transposer) transposer->followOffset.x = x;
}
void CameraSetup::SetCameraPositionY(float y) {
  if (transposer) transposer->followOffset.y = y;
}
void CameraSetup::SetCameraPositionZ(float z) {
  if (transposer) transposer->followOffset.z = z;
}
void CameraSetup::SetZoom(float fieldOfView) {
  if (currentCamera) currentCamera->lens.fieldOfView = fieldOfView;
}

}  // namespace fl
