#pragma once
// A collider made of triangles, meant for static ground and walls (or kinematic
// bodies). A mesh is a surface: it has no inside, so overlap tests see only its
// triangles. Without a valid mesh the collider takes no part in physics.
#include <memory>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/CollisionMesh.h"

namespace fl {

class MeshCollider : public Collider {
 public:
  const std::shared_ptr<const CollisionMesh>& sharedMesh() const { return mesh_; }
  // Many colliders may share one mesh; its triangle tree is built once.
  void SetMesh(std::shared_ptr<const CollisionMesh> mesh);
  // Convenience: wraps the arrays in a new mesh of this collider's own.
  void SetMesh(std::vector<Vector3> vertices, std::vector<uint32_t> indices);

 private:
  ColliderShape Describe() const override;

  std::shared_ptr<const CollisionMesh> mesh_;
};

}  // namespace fl
