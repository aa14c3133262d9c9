/*
 * Holds a capsule's local measures and describes them as a ColliderShape, with each setter calling
 * ShapeChanged so that the world follows.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

namespace fl {

void CapsuleCollider::SetCenter(Vector3 c) {
  center_ = c;
  ShapeChanged();
}

void CapsuleCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
  height_ = h;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  // Axis 5 becomes 2 and -1 becomes 0, so Describe hands out a valid axis.
  direction_ = std::clamp(axis, 0, 2);
  ShapeChanged();
}

ColliderShape CapsuleCollider::Describe() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = center_;
  s.radius = radius_;
  s.height = height_;
  s.direction = direction_;
  return s;
}

}  // namespace fl
