#pragma once
// Where a ray met a collider.
#include "engine/core/Math.h"

namespace fl {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
  Collider* collider = nullptr;
  Vector3 point;                   // world position of the hit
  Vector3 normal;                  // unit surface normal at the hit, facing the ray
  float distance = 0;              // from the ray origin to the point, world units
  Transform* transform = nullptr;  // the collider's transform
  Rigidbody* rigidbody = nullptr;  // the collider's body; null for a static collider
};

}  // namespace fl
