#pragma once
// World-space triangles a navigation mesh is built from. Each triangle is either
// ground (walkable where its slope allows) or blocking (solid, never walked on).
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace fl {

class NavMeshGeometry {
 public:
  // A triangle faces up (and can be ground) when a -> b -> c runs clockwise seen
  // from above, the engine's front-face convention.
  void AddTriangle(Vector3 a, Vector3 b, Vector3 c, bool walkable = true);
  // A box of `size` around `center`, both in the space that `localToWorld` maps
  // to the world. Its faces point outwards, so only its top can be ground.
  void AddBox(const Matrix4x4& localToWorld, Vector3 center, Vector3 size, bool walkable = true);
  void AddBox(Vector3 center, Vector3 size, bool walkable = true) {
    AddBox(Matrix4x4::identity(), center, size, walkable);
  }
  // An indexed mesh (three indices per triangle) in the space of `localToWorld`.
  // Returns false and adds nothing when an index is out of range or the index
  // count is not a multiple of three.
  bool AddMesh(const Matrix4x4& localToWorld, const std::vector<Vector3>& vertices, const std::vector<int>& indices,
               bool walkable = true);
  // Appends every triangle of `other`.
  void Append(const NavMeshGeometry& other);
  void Clear();

  bool empty() const { return indices_.empty(); }
  int triangleCount() const { return static_cast<int>(walkable_.size()); }
  int vertexCount() const { return static_cast<int>(vertices_.size() / 3); }
  // x, y, z per vertex.
  const std::vector<float>& vertices() const { return vertices_; }
  // Three vertex indices per triangle.
  const std::vector<int>& indices() const { return indices_; }
  // One entry per triangle: 1 ground, 0 blocking.
  const std::vector<uint8_t>& walkable() const { return walkable_; }
  // Bounds of every vertex; meaningless while empty.
  Vector3 boundsMin() const { return boundsMin_; }
  Vector3 boundsMax() const { return boundsMax_; }

 private:
  int AddVertex(Vector3 v);

  std::vector<float> vertices_;
  std::vector<int> indices_;
  std::vector<uint8_t> walkable_;
  Vector3 boundsMin_;
  Vector3 boundsMax_;
};

}  // namespace fl
