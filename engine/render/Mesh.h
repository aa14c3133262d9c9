#pragma once
// Triangle geometry in local space: positions with optional normals, colours and
// uvs, and an index list. Shared by every renderer that shows it; the renderer
// uploads it on first use and again whenever `version` changes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace fl {

// Axis-aligned box given by its centre and half sizes.
struct BoundingBox {
  Vector3 center;
  Vector3 extents;  // half sizes, never negative

  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  static BoundingBox FromMinMax(Vector3 lo, Vector3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
  // The world box around this local box placed by `m`.
  BoundingBox Transformed(const Matrix4x4& m) const;
};

class Mesh {
 public:
  Mesh() = default;
  explicit Mesh(std::string meshName) : name(std::move(meshName)) {}
  // Copies carry the geometry only; each copy is uploaded on its own.
  Mesh(const Mesh& o);
  Mesh& operator=(const Mesh& o);
  ~Mesh();

  std::string name;
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;   // empty, or one per position (unit length)
  std::vector<Color> colors;      // empty (white), or one per position
  std::vector<Vector2> uvs;       // empty, or one per position
  // Three per triangle. Front faces wind clockwise seen from outside (the
  // left-handed convention), so Cross(b - a, c - a) points out of the surface.
  std::vector<uint32_t> indices;
  BoundingBox bounds;  // local space; RecalculateBounds after moving positions
  // Bumped by code that edits the arrays (MarkChanged), so the renderer re-uploads.
  uint32_t version = 1;

  // A mesh that is a shared unit shape stretched by `scale` (MeshFactory's boxes,
  // spheres and planes of every size) is drawn as that shape with the stretch in
  // its instance matrix, so shapes of all sizes share one upload and one batch.
  // Its own arrays stay filled for whoever reads them (mesh builders, bounds).
  void SetUnitShape(std::shared_ptr<Mesh> shape, Vector3 scale);
  // What the renderer uploads and draws: the unit shape while this mesh is
  // unedited since SetUnitShape, else the mesh itself. `scale` (may be null)
  // receives the stretch to apply in the mesh's local space (one for the mesh itself).
  Mesh* drawShape(Vector3* scale);

  void MarkChanged() { ++version; }
  // Hashes of the arrays as of `version`, computed on first use after a change:
  // meshes with the same outline (positions and indices) cast the same shadow, and
  // meshes with the same content (every array) look the same, so the renderer
  // draws each group as one batch whatever mesh objects they are.
  uint64_t outlineHash() const;
  uint64_t contentHash() const;
  void RecalculateBounds();
  // Area-weighted vertex normals from the faces; vertices that belong to one face
  // only (flat-shaded meshes) get exactly that face's normal.
  void RecalculateNormals();

  int vertexCount() const { return static_cast<int>(positions.size()); }
  int triangleCount() const { return static_cast<int>(indices.size() / 3); }
  // True when the arrays agree in size and every index is in range; otherwise
  // writes the reason to `why` (may be null).
  bool Validate(std::string* why = nullptr) const;

 private:
  friend class GpuCache;
  // Upload state, owned by the renderer's cache. `gpuContext_` names the GL
  // context the buffers belong to (0: none).
  std::shared_ptr<Mesh> unitShape_;
  Vector3 unitScale_ = Vector3::one();
  uint32_t unitVersion_ = 0;  // `version` when the unit shape was set

  mutable uint64_t outlineHash_ = 0, contentHash_ = 0;
  mutable uint32_t hashVersion_ = 0;  // `version` the hashes were taken at (0: none)
  void UpdateHashes() const;

  uint32_t gpuContext_ = 0;
  uint32_t gpuVao_ = 0, gpuVbo_ = 0, gpuIbo_ = 0;
  uint32_t gpuVersion_ = 0;
  int gpuUploads_ = 0;
  bool gpuFlat_ = false;  // uploaded welded, normals from the faces
};

// A non-owning pointer for meshes owned elsewhere (a mesh library that outlives
// the renderers); lets such meshes go where a shared_ptr<Mesh> is asked for.
template <class T>
std::shared_ptr<T> Borrow(T* p) {
  return std::shared_ptr<T>(std::shared_ptr<T>(), p);
}

}  // namespace fl
