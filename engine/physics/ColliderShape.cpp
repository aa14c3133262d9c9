/*
 * Turns a collider description plus a transform into a world-space shape, then answers bounds,
 * containment and sphere overlap from it. Make comes first and folds the scale into the sizes of
 * boxes, spheres and capsules; a mesh keeps its scale, and bounds applies it later. The two point
 * tests carry the point into the shape's own frame with the inverse rotation, so a box compares
 * axis by axis and a capsule needs one component.
 */
#include "engine/physics/ColliderShape.h"

#include <algorithm>

#include "engine/physics/CollisionMesh.h"

namespace fl {

namespace {
// How far inside the surface a point must be to count as inside (world units).
constexpr float kInsideMargin = 1e-5f;

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

Vector3 AxisVector(int direction) {
  return direction == 0 ? Vector3::right() : (direction == 2 ? Vector3::forward() : Vector3::up());
}
}  // namespace

PlacedShape PlacedShape::Make(const ColliderShape& s, Vector3 position, Quaternion rotation, Vector3 lossyScale) {
  PlacedShape p;
  p.kind = s.kind;
  p.rotation = rotation;
  const Vector3 scale = Abs(lossyScale);
  // The offset takes the signed scale, so a mirrored transform moves the centre to the other side
  // while sizes use the absolute scale.
  p.position =
      s.kind == ColliderShape::Kind::Mesh ? position : position + rotation * Vector3::Scale(s.center, lossyScale);
  switch (s.kind) {
    case ColliderShape::Kind::Box:
      p.halfExtents = Abs(Vector3::Scale(s.size, scale)) * 0.5f;
      break;
    case ColliderShape::Kind::Sphere:
      p.radius = std::fabs(s.radius) * std::max({scale.x, scale.y, scale.z});
      break;
    case ColliderShape::Kind::Capsule: {
      const int axis = std::clamp(s.direction, 0, 2);
      // Largest scale of the two axes across the capsule: scale (2, 5, 3) with direction 1 gives
      // 3.
      float cross = 0;
      for (int i = 0; i < 3; ++i)
        if (i != axis) cross = std::max(cross, scale[i]);
      p.direction = axis;
      p.radius = std::fabs(s.radius) * cross;
      // Height includes both caps, so radius 0.5 and height 2 leave a half segment of 0.5. A
      // capsule shorter than its diameter stops at 0 and acts as a sphere.
      p.halfSegment = std::max(0.0f, std::fabs(s.height) * scale[axis] * 0.5f - p.radius);
      break;
    }
    case ColliderShape::Kind::Mesh:
      p.scale = lossyScale;
      // Not owning: the description's shared pointer must outlive this shape.
      p.mesh = s.mesh.get();
      break;
  }
  return p;
}

Vector3 PlacedShape::axis() const { return rotation * AxisVector(direction); }

Bounds PlacedShape::bounds() const {
  switch (kind) {
    case ColliderShape::Kind::Box: {
      // Each world extent sums what the three rotated half axes reach along it. A unit half-size
      // box turned 45 degrees about y reaches about 1.41 in x and z.
      Vector3 ext = Abs(rotation * Vector3::right()) * halfExtents.x + Abs(rotation * Vector3::up()) * halfExtents.y +
                    Abs(rotation * Vector3::forward()) * halfExtents.z;
      return {position, ext};
    }
    case ColliderShape::Kind::Sphere:
      return {position, Vector3(radius, radius, radius)};
    case ColliderShape::Kind::Capsule:
      return {position, Abs(axis()) * halfSegment + Vector3(radius, radius, radius)};
    case ColliderShape::Kind::Mesh: {
      if (!mesh || mesh->vertices.empty()) return {position, Vector3::zero()};
      const Bounds local = mesh->localBounds();
      // Grows from the centre over the eight transformed corners of the local box, the bits of i
      // choosing max or min per axis. The result encloses the mesh but may be looser than its
      // rotated vertices need.
      Bounds out{position + rotation * Vector3::Scale(local.center, scale), Vector3::zero()};
      for (int i = 0; i < 8; ++i) {
        Vector3 corner(i & 1 ? local.max().x : local.min().x, i & 2 ? local.max().y : local.min().y,
                       i & 4 ? local.max().z : local.min().z);
        out.Encapsulate(position + rotation * Vector3::Scale(corner, scale));
      }
      return out;
    }
  }
  return {position, Vector3::zero()};
}

bool PlacedShape::ContainsStrictly(Vector3 p) const {
  const Vector3 local = Quaternion::Inverse(rotation) * (p - position);
  switch (kind) {
    case ColliderShape::Kind::Box:
      return std::fabs(local.x) < halfExtents.x - kInsideMargin && std::fabs(local.y) < halfExtents.y - kInsideMargin &&
             std::fabs(local.z) < halfExtents.z - kInsideMargin;
    case ColliderShape::Kind::Sphere:
      // The radius check comes first because squaring would turn a negative difference into a
      // positive limit.
      return radius > kInsideMargin && local.sqrMagnitude() < (radius - kInsideMargin) * (radius - kInsideMargin);
    case ColliderShape::Kind::Capsule: {
      Vector3 onAxis = AxisVector(direction) * std::clamp(local[direction], -halfSegment, halfSegment);
      float r = radius - kInsideMargin;
      return r > 0 && (local - onAxis).sqrMagnitude() < r * r;
    }
    case ColliderShape::Kind::Mesh:
      return false;
  }
  return false;
}

bool PlacedShape::OverlapsSphere(Vector3 c, float r) const {
  const Vector3 local = Quaternion::Inverse(rotation) * (c - position);
  switch (kind) {
    case ColliderShape::Kind::Box: {
      // Clamping gives the box point nearest the sphere's centre; a centre inside the box is its
      // own nearest point, at distance zero.
      const Vector3 nearest(std::clamp(local.x, -halfExtents.x, halfExtents.x),
                            std::clamp(local.y, -halfExtents.y, halfExtents.y),
                            std::clamp(local.z, -halfExtents.z, halfExtents.z));
      return (local - nearest).sqrMagnitude() <= r * r;
    }
    case ColliderShape::Kind::Sphere:
      return local.sqrMagnitude() <= (r + radius) * (r + radius);
    case ColliderShape::Kind::Capsule: {
      const Vector3 onAxis = AxisVector(direction) * std::clamp(local[direction], -halfSegment, halfSegment);
      return (local - onAxis).sqrMagnitude() <= (r + radius) * (r + radius);
    }
    case ColliderShape::Kind::Mesh:
      return false;
  }
  return false;
}

}  // namespace fl
