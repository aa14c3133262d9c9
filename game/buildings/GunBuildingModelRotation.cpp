/*
 * Turns the model each frame by an angle scaled with deltaTime, so speed is independent of frame
 * rate.
 */
#include "game/buildings/GunBuildingModelRotation.h"

#include "engine/core/Time.h"

namespace fl {

void GunBuildingModelRotation::Update() {
  transform()->Rotate(Vector3::up(), rotationSpeed * Time::deltaTime, Space::Self);
}

}  // namespace fl
