/*
 * Copies the main camera's facing into the label each frame, with the angle of a cleared axis flag
 * set to 0, and then places the label afresh from its stored start.
 */
#include "game/presentation/CameraRotateCanvas.h"

#include "engine/camera/Camera.h"

namespace fl {

void CameraRotateCanvas::Start() { localStartPosition = transform()->localPosition(); }

void CameraRotateCanvas::Update() {
  Camera* cam = Camera::main();
  if (!cam) return;
  Transform* camT = cam->transform();
  Quaternion rotation = Quaternion::LookRotation(camT->forward(), camT->up());
  if (!(BillboardX && BillboardY && BillboardZ)) {
    const Vector3 e = rotation.eulerAngles();
    rotation = Quaternion::Euler(BillboardX ? e.x : 0, BillboardY ? e.y : 0, BillboardZ ? e.z : 0);
  }
  transform()->SetRotation(rotation);
  // Going back to the start first keeps the offset from piling up: with OffsetToCamera 2 the label
  // stays 2 units out instead of moving 2 more every frame.
  transform()->SetLocalPosition(localStartPosition);
  transform()->SetPosition(transform()->position() + transform()->forward() * OffsetToCamera);
}

}  // namespace fl
