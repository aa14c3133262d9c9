#pragma once
// What OnCollisionEnter/Exit tell a collider about the contact. Every field
// describes the OTHER object of the pair.
#include "engine/core/Math.h"

namespace fl {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct Collision {
  Collider* collider = nullptr;      // the other collider
  GameObject* gameObject = nullptr;  // its object
  Rigidbody* rigidbody = nullptr;    // its body; null when it is static
  // The other object's velocity minus this one's, before the contact was resolved
  // (metres per second).
  Vector3 relativeVelocity;
  // World position of the deepest contact point (zero on exit).
  Vector3 point;
  // Unit contact normal pointing from the other collider towards this one (zero on exit).
  Vector3 normal;

  Transform* transform() const;
};

}  // namespace fl
