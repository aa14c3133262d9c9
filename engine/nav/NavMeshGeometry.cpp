/*
 * Gathers boxes, indexed meshes and other geometry into flat arrays of world-space vertices,
 * indices and walkable flags, keeping the bounds current as vertices arrive. Each triangle must
 * add three indices and one flag, or the arrays fall out of step.
 */
#include "engine/nav/NavMeshGeometry.h"

namespace fl {

int NavMeshGeometry::AddVertex(Vector3 v) {
  // The first vertex sets both bounds; merging it with the zero defaults would stretch them to the
  // origin.
  if (vertices_.empty()) {
    boundsMin_ = v;
    boundsMax_ = v;
  } else {
    boundsMin_ = Vector3::Min(boundsMin_, v);
    boundsMax_ = Vector3::Max(boundsMax_, v);
  }
  vertices_.push_back(v.x);
  vertices_.push_back(v.y);
  vertices_.push_back(v.z);
  return static_cast<int>(vertices_.size() / 3) - 1;
}

void NavMeshGeometry::AddTriangle(Vector3 a, Vector3 b, Vector3 c, bool walkable) {
  int ia = AddVertex(a);
  int ib = AddVertex(b);
  int ic = AddVertex(c);
  indices_.insert(indices_.end(), {ia, ib, ic});
  walkable_.push_back(walkable ? 1 : 0);
}

void NavMeshGeometry::AddBox(const Matrix4x4& localToWorld, Vector3 center, Vector3 size, bool walkable) {
  const Vector3 half = size * 0.5f;
  // A mirroring transform turns the faces inside out; swap the winding back.
  const Vector3 ax = localToWorld.MultiplyVector(Vector3::right());
  const Vector3 ay = localToWorld.MultiplyVector(Vector3::up());
  const Vector3 az = localToWorld.MultiplyVector(Vector3::forward());
  // Negating the scale of one axis makes this triple product negative; negating two leaves it
  // positive, as that is only a rotation.
  const bool mirrored = Vector3::Dot(Vector3::Cross(ax, ay), az) < 0.0f;
  const Vector3 axes[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
  for (int axis = 0; axis < 3; ++axis) {
    for (float side : {1.0f, -1.0f}) {
      // u x v is the outward normal, so the quad runs clockwise seen from outside.
      Vector3 n = axes[axis] * (half[axis] * side);
      Vector3 u = axes[(axis + 1) % 3] * half[(axis + 1) % 3];
      Vector3 v = axes[(axis + 2) % 3] * half[(axis + 2) % 3];
      // On the negative side the normal flips, and swapping u and v flips their cross product to
      // match. In a mirrored box the second swap undoes this one.
      if (side < 0) std::swap(u, v);
      if (mirrored) std::swap(u, v);
      const Vector3 c = center + n;
      const Vector3 p0 = localToWorld.MultiplyPoint3x4(c - u - v);
      const Vector3 p1 = localToWorld.MultiplyPoint3x4(c + u - v);
      const Vector3 p2 = localToWorld.MultiplyPoint3x4(c + u + v);
      const Vector3 p3 = localToWorld.MultiplyPoint3x4(c - u + v);
      AddTriangle(p0, p1, p2, walkable);
      AddTriangle(p0, p2, p3, walkable);
    }
  }
}

bool NavMeshGeometry::AddMesh(const Matrix4x4& localToWorld, const std::vector<Vector3>& vertices,
                              const std::vector<int>& indices, bool walkable) {
  if (indices.size() % 3 != 0) return false;
  const int count = static_cast<int>(vertices.size());
  // The whole index list is checked before the first vertex is added, which is what lets a refused
  // mesh leave the geometry untouched.
  for (int i : indices)
    if (i < 0 || i >= count) return false;
  // Taken before the vertices go in: with 36 already stored, mesh index 2 becomes 38.
  const int base = vertexCount();
  for (const Vector3& v : vertices) AddVertex(localToWorld.MultiplyPoint3x4(v));
  for (size_t i = 0; i < indices.size(); i += 3) {
    indices_.insert(indices_.end(), {base + indices[i], base + indices[i + 1], base + indices[i + 2]});
    walkable_.push_back(walkable ? 1 : 0);
  }
  return true;
}

void NavMeshGeometry::Append(const NavMeshGeometry& other) {
  if (other.empty()) return;
  const int base = vertexCount();
  for (int i = 0; i < other.vertexCount(); ++i)
    AddVertex({other.vertices_[i * 3], other.vertices_[i * 3 + 1], other.vertices_[i * 3 + 2]});
  for (int i : other.indices_) indices_.push_back(base + i);
  walkable_.insert(walkable_.end(), other.walkable_.begin(), other.walkable_.end());
}

void NavMeshGeometry::Clear() {
  vertices_.clear();
  indices_.clear();
  walkable_.clear();
  boundsMin_ = {};
  boundsMax_ = {};
}

}  // namespace fl
