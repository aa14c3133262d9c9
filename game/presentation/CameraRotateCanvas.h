#pragma once
// A billboard for world-space labels: faces the same way as the main camera,
// turning only about the axes whose flags are set, and sits OffsetToCamera in
// front of where it was placed.
#include "engine/core/GameObject.h"

namespace fl {

class CameraRotateCanvas : public Behaviour {
 public:
  bool BillboardX = true;
  bool BillboardY = true;
  bool BillboardZ = true;
  float OffsetToCamera = 0;    // world units along its own forward axis
  Vector3 localStartPosition;  // its local position at start

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace fl
