/*
 * Computes the local box of a triangle mesh and checks its index list before the mesh is used for
 * collision.
 */
#include "engine/physics/CollisionMesh.h"

namespace fl {

Bounds CollisionMesh::localBounds() const {
  if (vertices.empty()) return {};
  Vector3 lo = vertices[0], hi = vertices[0];
  for (const Vector3& v : vertices) {
    lo = Vector3::Min(lo, v);
    hi = Vector3::Max(hi, v);
  }
  return Bounds::FromMinMax(lo, hi);
}

// Stops at the first problem found, and a null `why` only drops the text.
bool CollisionMesh::Validate(std::string* why) const {
  auto fail = [why](std::string reason) {
    if (why) *why = std::move(reason);
    return false;
  };
  // Zero is a multiple of three, so the next check would let an empty list through.
  if (indices.empty()) return fail("the mesh has no triangles");
  if (indices.size() % 3 != 0)
    return fail("the index count " + std::to_string(indices.size()) + " is not a multiple of three");
  for (size_t i = 0; i < indices.size(); ++i)
    if (indices[i] >= vertices.size())
      return fail("index " + std::to_string(i) + " is " + std::to_string(indices[i]) + " but there are only " +
                  std::to_string(vertices.size()) + " vertices");
  return true;
}

}  // namespace fl
