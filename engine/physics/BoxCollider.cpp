/*
 * Holds a box's local centre and size, and reports each change through ShapeChanged so that a
 * registered collider's world follows.
 */
#include "engine/physics/BoxCollider.h"

namespace fl {

void BoxCollider::SetCenter(Vector3 c) {
  center_ = c;
  ShapeChanged();
}

void BoxCollider::SetSize(Vector3 s) {
  size_ = s;
  ShapeChanged();
}

ColliderShape BoxCollider::Describe() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = center_;
  s.size = size_;
  return s;
}

}  // namespace fl
