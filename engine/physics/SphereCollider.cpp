/*
 * Keeps a sphere's centre and radius, calls ShapeChanged after each set, and describes the sphere
 * as a ColliderShape.
 */
#include "engine/physics/SphereCollider.h"

namespace fl {

void SphereCollider::SetCenter(Vector3 c) {
  center_ = c;
  ShapeChanged();
}

void SphereCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}

ColliderShape SphereCollider::Describe() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.center = center_;
  s.radius = radius_;
  return s;
}

}  // namespace fl
