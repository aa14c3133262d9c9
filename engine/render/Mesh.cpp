/*
 * Derives bounds, normals and hashes from a mesh's arrays, checks them, and picks the shape to
 * draw. Hashes and the unit shape hold only for the version they were stamped with, so code that
 * edits the arrays must call MarkChanged afterwards. Recalculating bounds or normals does not bump
 * the version by itself.
 */
#include "engine/render/Mesh.h"

#include <cmath>

#include "engine/render/GpuCache.h"

namespace fl {

BoundingBox BoundingBox::Transformed(const Matrix4x4& m) const {
  // Centre moves with the matrix; half sizes grow by the absolute rotation-scale.
  Vector3 c = m.MultiplyPoint3x4(center);
  Vector3 e;
  for (int row = 0; row < 3; ++row) {
    // A quarter turn about z takes half sizes (1, 2, 3) to (2, 1, 3); without the absolute values
    // its negative entry would give a negative half size.
    e[row] = std::fabs(m.m[0][row]) * extents.x + std::fabs(m.m[1][row]) * extents.y +
             std::fabs(m.m[2][row]) * extents.z;
  }
  return {c, e};
}

namespace {

// FNV-1a over raw bytes, continuing from `h`.
uint64_t HashBytes(uint64_t h, const void* data, size_t bytes) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
  return h;
}

template <class T>
uint64_t HashArray(uint64_t h, const std::vector<T>& v) {
  const uint64_t n = v.size();
  // The count goes in first so that equal bytes split differently between neighbouring arrays do
  // not form the same stream.
  h = HashBytes(h, &n, sizeof n);
  return v.empty() ? h : HashBytes(h, v.data(), v.size() * sizeof(T));
}

}  // namespace

void Mesh::UpdateHashes() const {
  // Version 0 means no hashes yet, so a counter that wraps round to 0 recomputes on every call.
  if (hashVersion_ == version && version != 0) return;
  uint64_t h = HashArray(0xCBF29CE484222325ull, positions);
  h = HashArray(h, indices);
  // Taken midway: the content hash carries on from here, so positions and indices are hashed only
  // once.
  outlineHash_ = h;
  h = HashArray(h, normals);
  h = HashArray(h, colors);
  contentHash_ = HashArray(h, uvs);
  hashVersion_ = version;
}

uint64_t Mesh::outlineHash() const {
  UpdateHashes();
  return outlineHash_;
}

uint64_t Mesh::contentHash() const {
  UpdateHashes();
  return contentHash_;
}

// The unit shape, hashes and upload state keep their defaults, so a copy is drawn from its own
// arrays.
Mesh::Mesh(const Mesh& o)
    : name(o.name),
      positions(o.positions),
      normals(o.normals),
      colors(o.colors),
      uvs(o.uvs),
      indices(o.indices),
      bounds(o.bounds),
      version(o.version) {}

Mesh& Mesh::operator=(const Mesh& o) {
  if (this == &o) return *this;
  name = o.name;
  positions = o.positions;
  normals = o.normals;
  colors = o.colors;
  uvs = o.uvs;
  indices = o.indices;
  bounds = o.bounds;
  // Bumps its own counter instead of taking the other's: if both stood at 1, old hashes and the
  // old unit shape would still pass as current.
  ++version;
  return *this;
}

Mesh::~Mesh() { GpuCache::ReleaseMesh(*this); }

void Mesh::SetUnitShape(std::shared_ptr<Mesh> shape, Vector3 scale) {
  unitShape_ = std::move(shape);
  unitScale_ = scale;
  unitVersion_ = version;
}

Mesh* Mesh::drawShape(Vector3* scale) {
  if (unitShape_ && unitVersion_ == version) {
    if (scale) *scale = unitScale_;
    return unitShape_.get();
  }
  if (scale) *scale = Vector3::one();
  return this;
}

void Mesh::RecalculateBounds() {
  if (positions.empty()) {
    bounds = {};
    return;
  }
  Vector3 lo = positions[0], hi = positions[0];
  for (const Vector3& p : positions) {
    lo = {std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z)};
    hi = {std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z)};
  }
  bounds = BoundingBox::FromMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
  normals.assign(positions.size(), Vector3{});
  const size_t n = positions.size();
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    // A triangle with an index out of range is skipped, since it would read past the arrays.
    if (a >= n || b >= n || c >= n) continue;
    // Unnormalised cross: its length is twice the area, which weights the sum.
    Vector3 f = Vector3::Cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += f;
    normals[b] += f;
    normals[c] += f;
  }
  for (Vector3& v : normals) {
    float len = v.magnitude();
    // Vertices that no face uses, or whose faces cancel out, point up instead of dividing by zero.
    v = len > 1e-12f ? v / len : Vector3::up();
  }
}

bool Mesh::Validate(std::string* why) const {
  auto fail = [why](const std::string& s) {
    if (why) *why = s;
    return false;
  };
  const size_t n = positions.size();
  if (!normals.empty() && normals.size() != n) return fail(name + ": normals and positions differ in count");
  if (!colors.empty() && colors.size() != n) return fail(name + ": colors and positions differ in count");
  if (!uvs.empty() && uvs.size() != n) return fail(name + ": uvs and positions differ in count");
  if (indices.size() % 3 != 0) return fail(name + ": index count is not a multiple of 3");
  for (size_t i = 0; i < indices.size(); ++i)
    if (indices[i] >= n)
      return fail(name + ": index " + std::to_string(i) + " = " + std::to_string(indices[i]) + " is out of range");
  return true;
}

}  // namespace fl
