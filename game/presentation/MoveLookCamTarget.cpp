/*
 * Takes the drag area's movement each frame, asks for the look camera once it exceeds a small
 * threshold, and shifts the target against the drag.
 */
#include "game/presentation/MoveLookCamTarget.h"

#include "engine/core/Time.h"
#include "game/core/LevelManager.h"
#include "game/level/LevelSpawnManager.h"
#include "game/presentation/FixedTouchField.h"

namespace fl {

// The new range takes hold at the next Update, which clamps the position even without a drag. With
// no spawn manager, a zLimit of -50 gives -50 to 50.
void MoveLookCamTarget::SetMovementLimit(float zLimit) {
  zMin = zLimit;
  const float spacing = LevelSpawnManager::instance ? LevelSpawnManager::instance->distanceBetweenTwoTiles : 100.0f;
  zMax = zLimit + spacing;
}

void MoveLookCamTarget::Update() {
  if (touchField) touchDist = touchField->TouchDist;
  if (touchDist.magnitude() > 0.2f && LevelManager::instance) LevelManager::instance->SetLookCamera(true);
  Vector3 p = transform()->position();
  p.x = Mathf::Clamp(p.x - touchDist.x * xSensitivity * Time::deltaTime, -xLimit, xLimit);
  p.z = Mathf::Clamp(p.z - touchDist.y * ySensitivity * Time::deltaTime, zMin, zMax);
  transform()->SetPosition(p);
}

}  // namespace fl
