/*
 * Appends each part's placed vertices to one growing mesh, shifting its indices past the vertices
 * already there. Normals and colours are written for every vertex, while uvs start with the first
 * part that has them. Build hands out a copy, so later Add calls leave earlier results alone.
 */
#include "engine/render/MeshBuilder.h"

#include <cmath>

namespace fl {

MeshBuilder& MeshBuilder::Add(const Mesh& part, Vector3 position, Quaternion rotation, Vector3 scale, Color color) {
  ++parts_;
  const size_t base = merged_.positions.size();
  const size_t n = part.positions.size();

  Mesh withNormals;
  const Mesh* src = &part;
  // The part is const, so missing normals are computed on a local copy.
  if (part.normals.size() != n) {
    withNormals = part;
    withNormals.RecalculateNormals();
    src = &withNormals;
  }

  // Normals follow the inverse transpose of the scale: n / s, then the rotation.
  auto safeInv = [](float v) { return std::fabs(v) > 1e-12f ? 1.0f / v : 0.0f; };
  // Scale (2, 1, 1) turns normal (1, 1, 0) into (0.5, 1, 0) before normalising; a zero scale gives
  // 0, not infinity.
  const Vector3 inv{safeInv(scale.x), safeInv(scale.y), safeInv(scale.z)};
  for (size_t i = 0; i < n; ++i) {
    merged_.positions.push_back(position + rotation * Vector3::Scale(src->positions[i], scale));
    merged_.normals.push_back((rotation * Vector3::Scale(src->normals[i], inv)).normalized());
    const Color c = src->colors.size() == n ? src->colors[i] * color : color;
    merged_.colors.push_back(c);
  }
  if (part.uvs.size() == n && n > 0 && !anyUvs_) {
    // Earlier vertices get zero uvs, keeping one per position.
    merged_.uvs.assign(base, Vector2{});
    anyUvs_ = true;
  }
  if (anyUvs_) {
    for (size_t i = 0; i < n; ++i) merged_.uvs.push_back(part.uvs.size() == n ? part.uvs[i] : Vector2{});
  }

  // A mirroring scale turns the faces inside out; swap two corners to undo it.
  const bool mirrored = scale.x * scale.y * scale.z < 0;
  const uint32_t off = static_cast<uint32_t>(base);
  for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
    uint32_t a = part.indices[i] + off, b = part.indices[i + 1] + off, c = part.indices[i + 2] + off;
    // With scale (-1, 1, 1) the product is negative, and triangle (0, 1, 2) becomes (0, 2, 1).
    if (mirrored) std::swap(b, c);
    merged_.indices.insert(merged_.indices.end(), {a, b, c});
  }
  return *this;
}

std::shared_ptr<Mesh> MeshBuilder::Build(std::string name) const {
  auto mesh = std::make_shared<Mesh>(merged_);
  mesh->name = std::move(name);
  mesh->RecalculateBounds();
  return mesh;
}

void MeshBuilder::Clear() {
  merged_ = Mesh();
  anyUvs_ = false;
  parts_ = 0;
}

}  // namespace fl
