#pragma once
// The look camera's target: dragged over the current tile by the player, held
// inside [-xLimit, xLimit] across the row and [zMin, zMax] along it.
#include "engine/core/GameObject.h"

namespace fl {

class FixedTouchField;

class MoveLookCamTarget : public Behaviour {
 public:
  Ref<FixedTouchField> touchField;  // the drag area; may be empty (touchDist is then set by hand)
  float xSensitivity = 1.0f;
  float ySensitivity = 1.0f;
  Vector3 tempPos;
  float xLimit = 45.0f;
  float zMax = 50.0f;
  float zMin = -50.0f;
  Vector2 touchDist;  // pointer movement of this frame in pixels, read from touchField each frame

  // zMin := zLimit, zMax := zLimit + the tile spacing.
  void SetMovementLimit(float zLimit);

 protected:
  void Update() override;
};

}  // namespace fl
