#pragma once
// Triangle geometry for a MeshCollider, in the collider's local space. Shared and
// immutable once handed to a collider: build a new one to change the shape.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/physics/Bounds.h"

namespace fl {

struct CollisionMesh {
  std::vector<Vector3> vertices;
  std::vector<uint32_t> indices;  // three per triangle, each below vertices.size()

  int triangleCount() const { return static_cast<int>(indices.size() / 3); }
  // The box around every vertex (local space); zero size when there are none.
  Bounds localBounds() const;
  // True when there is at least one triangle, the index count is a multiple of
  // three and every index is in range; otherwise writes the reason to `why`.
  bool Validate(std::string* why = nullptr) const;
};

}  // namespace fl
