/*
 * Turns the object by speed times frame time, independent of the frame rate.
 */
#include "game/presentation/FanScript.h"

#include "engine/core/Time.h"

namespace fl {

void FanScript::Update() { transform()->Rotate(Vector3(0, 0, rotationSpeed * Time::deltaTime)); }

}  // namespace fl
