/*
 * Holds the shared mesh and describes it to the physics code; replacing it reports a shape change.
 */
#include "engine/physics/MeshCollider.h"

namespace fl {

void MeshCollider::SetMesh(std::shared_ptr<const CollisionMesh> mesh) {
  mesh_ = std::move(mesh);
  ShapeChanged();
}

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<uint32_t> indices) {
  auto mesh = std::make_shared<CollisionMesh>();
  mesh->vertices = std::move(vertices);
  mesh->indices = std::move(indices);
  // The const pointer type selects the other overload, which stores the mesh and reports the
  // change.
  SetMesh(std::shared_ptr<const CollisionMesh>(std::move(mesh)));
}

ColliderShape MeshCollider::Describe() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Mesh;
  s.mesh = mesh_;
  return s;
}

}  // namespace fl
