#pragma once
// The geometry of a collider: ColliderShape is what a collider class describes
// (its own space, unscaled); PlacedShape is that shape put in the world with the
// transform's position, rotation and lossy scale. Queries, bounds and the
// physics world all build from PlacedShape, so they agree on sizes.
#include <cstdint>
#include <memory>

#include "engine/physics/Bounds.h"

namespace fl {

struct CollisionMesh;

struct ColliderShape {
  enum class Kind : uint8_t { Box, Sphere, Capsule, Mesh };
  Kind kind = Kind::Box;
  Vector3 center;                             // offset from the transform, local space (not used by meshes)
  Vector3 size = Vector3::one();              // box: full size along each local axis
  float radius = 0.5f;                        // sphere and capsule
  float height = 2.0f;                        // capsule: end to end, caps included
  int direction = 1;                          // capsule axis: 0 x, 1 y, 2 z
  std::shared_ptr<const CollisionMesh> mesh;  // mesh; may be null (the collider is then inert)
};

struct PlacedShape {
  ColliderShape::Kind kind = ColliderShape::Kind::Box;
  Vector3 position;  // world position of the shape's centre (the centre offset applied)
  Quaternion rotation;
  Vector3 halfExtents;             // box, scaled, never negative
  float radius = 0;                // sphere and capsule, scaled
  float halfSegment = 0;           // capsule: half the distance between the two cap centres
  int direction = 1;               // capsule axis in the shape's own frame
  Vector3 scale = Vector3::one();  // mesh: the lossy scale applied to its vertices
  const CollisionMesh* mesh = nullptr;

  // Scaling follows the usual rules: boxes scale per axis, spheres by the largest
  // axis, capsules by the largest cross axis (radius) and their own axis (height).
  static PlacedShape Make(const ColliderShape& shape, Vector3 position, Quaternion rotation, Vector3 lossyScale);

  Bounds bounds() const;
  // True when `p` lies inside, at least a hair away from the surface. Meshes are
  // surfaces and have no inside.
  bool ContainsStrictly(Vector3 p) const;
  // True when the sphere touches or overlaps the shape (exact for boxes, spheres
  // and capsules). Meshes answer false: the physics world tests their triangles.
  bool OverlapsSphere(Vector3 center, float sphereRadius) const;
  // Unit vector of the capsule axis in the world.
  Vector3 axis() const;
};

}  // namespace fl
