#include "engine/render/MeshFactory.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

namespace fl {

namespace {

// Collects flat-shaded triangles: each gets three own vertices with its face normal.
struct FlatMesh {
  std::shared_ptr<Mesh> mesh;

  explicit FlatMesh(const char* name) : mesh(std::make_shared<Mesh>(name)) {}

  // Triangle wound clockwise seen from its front.
  void Tri(Vector3 a, Vector3 b, Vector3 c, Vector2 ua, Vector2 ub, Vector2 uc) {
    Vector3 n = Vector3::Cross(b - a, c - a);
    float len = n.magnitude();
    if (len < 1e-9f) return;  // degenerate (a lathe pole)
    n = n / len;
    Mesh& m = *mesh;
    uint32_t base = static_cast<uint32_t>(m.positions.size());
    m.positions.insert(m.positions.end(), {a, b, c});
    m.normals.insert(m.normals.end(), {n, n, n});
    m.uvs.insert(m.uvs.end(), {ua, ub, uc});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
  }
  // Quad a-b-c-d (in order around its edge) turned to face the side `outward`
  // points to.
  void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 outward) {
    Vector2 ua{0, 1}, ub{1, 1}, uc{1, 0}, ud{0, 0};
    if (Vector3::Dot(Vector3::Cross(b - a, c - a), outward) < 0) {
      std::swap(b, d);
      std::swap(ub, ud);
    }
    Tri(a, b, c, ua, ub, uc);
    Tri(a, c, d, ua, uc, ud);
  }
  std::shared_ptr<Mesh> Done() {
    mesh->RecalculateBounds();
    return mesh;
  }
};

// A point of a lathe profile: distance from the y axis and height.
struct ProfilePoint {
  float r, y;
};

// Revolves a profile (listed from the top down, or from the axis outward for flat
// shapes) around the y axis. Walking the profile downward with the angle growing
// toward +z, cells come out clockwise seen from outside.
std::shared_ptr<Mesh> Lathe(const char* name, const std::vector<ProfilePoint>& profile, int segments) {
  segments = std::max(3, segments);
  FlatMesh fm(name);
  std::vector<float> along(profile.size(), 0.0f);
  for (size_t i = 1; i < profile.size(); ++i) {
    float dr = profile[i].r - profile[i - 1].r, dy = profile[i].y - profile[i - 1].y;
    along[i] = along[i - 1] + std::sqrt(dr * dr + dy * dy);
  }
  const float total = along.empty() || along.back() <= 0 ? 1.0f : along.back();
  auto at = [&](size_t i, int j) {
    float a = 2.0f * Mathf::PI * static_cast<float>(j) / static_cast<float>(segments);
    return Vector3{profile[i].r * std::cos(a), profile[i].y, profile[i].r * std::sin(a)};
  };
  for (size_t i = 0; i + 1 < profile.size(); ++i) {
    const float v0 = 1.0f - along[i] / total, v1 = 1.0f - along[i + 1] / total;
    for (int j = 0; j < segments; ++j) {
      const float u0 = static_cast<float>(j) / static_cast<float>(segments);
      const float u1 = static_cast<float>(j + 1) / static_cast<float>(segments);
      Vector3 tl = at(i, j), tr = at(i, j + 1), br = at(i + 1, j + 1), bl = at(i + 1, j);
      fm.Tri(tl, tr, br, {u0, v0}, {u1, v0}, {u1, v1});
      fm.Tri(tl, br, bl, {u0, v0}, {u1, v1}, {u0, v1});
    }
  }
  return fm.Done();
}

// Shared-vertex grid over [0, sx] x [0, sy] of a plane given by its two axes;
// cells wind clockwise seen from the side `front` points to.
std::shared_ptr<Mesh> Grid(const char* name, Vector3 origin, Vector3 axisU, Vector3 axisV, int cellsU, int cellsV,
                           Vector3 front) {
  cellsU = std::max(1, cellsU);
  cellsV = std::max(1, cellsV);
  auto mesh = std::make_shared<Mesh>(name);
  Mesh& m = *mesh;
  for (int v = 0; v <= cellsV; ++v) {
    for (int u = 0; u <= cellsU; ++u) {
      float fu = static_cast<float>(u) / static_cast<float>(cellsU);
      float fv = static_cast<float>(v) / static_cast<float>(cellsV);
      m.positions.push_back(origin + axisU * fu + axisV * fv);
      m.normals.push_back(front.normalized());
      m.uvs.push_back({fu, fv});
    }
  }
  const bool flip = Vector3::Dot(Vector3::Cross(axisV, axisU), front) < 0;
  const uint32_t row = static_cast<uint32_t>(cellsU + 1);
  for (int v = 0; v < cellsV; ++v) {
    for (int u = 0; u < cellsU; ++u) {
      uint32_t a = static_cast<uint32_t>(v) * row + static_cast<uint32_t>(u);
      uint32_t b = a + row, c = a + row + 1, d = a + 1;  // a -> up -> up-right -> right
      if (flip) std::swap(b, d);
      m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
    }
  }
  m.RecalculateBounds();
  return mesh;
}

void AddHemisphere(std::vector<ProfilePoint>& out, float radius, float centerY, int rings, bool top) {
  rings = std::max(1, rings);
  for (int k = 0; k <= rings; ++k) {
    float t = static_cast<float>(k) / static_cast<float>(rings);
    float theta = top ? t * 0.5f * Mathf::PI : 0.5f * Mathf::PI + t * 0.5f * Mathf::PI;
    float r = k == rings && !top ? 0.0f : radius * std::sin(theta);  // the pole exactly on the axis
    out.push_back({r, centerY + radius * std::cos(theta)});
  }
}

// The shared unit shape for `key`, made on first use. Shapes live as long as the
// process: every mesh made from them may point at them.
template <class F>
std::shared_ptr<Mesh> UnitShape(const std::string& key, F make) {
  static std::unordered_map<std::string, std::shared_ptr<Mesh>> shapes;
  auto it = shapes.find(key);
  if (it != shapes.end()) return it->second;
  return shapes[key] = make();
}

bool Stretchable(Vector3 s) { return s.x > 1e-6f && s.y > 1e-6f && s.z > 1e-6f; }

std::shared_ptr<Mesh> BakedBox(Vector3 size) {
  FlatMesh fm("Box");
  const Vector3 h = size * 0.5f;
  auto p = [&](float x, float y, float z) { return Vector3{x * h.x, y * h.y, z * h.z}; };
  fm.Quad(p(1, 1, -1), p(1, 1, 1), p(1, -1, 1), p(1, -1, -1), {1, 0, 0});
  fm.Quad(p(-1, 1, 1), p(-1, 1, -1), p(-1, -1, -1), p(-1, -1, 1), {-1, 0, 0});
  fm.Quad(p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1), p(-1, 1, -1), {0, 1, 0});
  fm.Quad(p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1), {0, -1, 0});
  fm.Quad(p(1, 1, 1), p(-1, 1, 1), p(-1, -1, 1), p(1, -1, 1), {0, 0, 1});
  fm.Quad(p(-1, 1, -1), p(1, 1, -1), p(1, -1, -1), p(-1, -1, -1), {0, 0, -1});
  return fm.Done();
}

std::shared_ptr<Mesh> BakedSphere(float radius, int segments, int rings) {
  std::vector<ProfilePoint> profile;
  rings = std::max(2, rings);
  for (int k = 0; k <= rings; ++k) {
    float theta = Mathf::PI * static_cast<float>(k) / static_cast<float>(rings);
    float r = k == 0 || k == rings ? 0.0f : radius * std::sin(theta);  // poles exactly on the axis
    profile.push_back({r, radius * std::cos(theta)});
  }
  return Lathe("Sphere", profile, segments);
}

std::shared_ptr<Mesh> BakedPlane(float width, float depth, int cellsX, int cellsZ) {
  return Grid("Plane", {-width * 0.5f, 0, -depth * 0.5f}, {width, 0, 0}, {0, 0, depth}, cellsX, cellsZ, Vector3::up());
}

}  // namespace

std::shared_ptr<Mesh> MeshFactory::Box(Vector3 size) {
  auto mesh = BakedBox(size);
  if (Stretchable(size)) mesh->SetUnitShape(UnitShape("box", [] { return BakedBox(Vector3::one()); }), size);
  return mesh;
}

std::shared_ptr<Mesh> MeshFactory::Cylinder(float radius, float height, int segments) {
  const float h = height * 0.5f;
  return Lathe("Cylinder", {{0, h}, {radius, h}, {radius, -h}, {0, -h}}, segments);
}

std::shared_ptr<Mesh> MeshFactory::Cone(float radius, float height, int segments) {
  const float h = height * 0.5f;
  return Lathe("Cone", {{0, h}, {radius, -h}, {0, -h}}, segments);
}

std::shared_ptr<Mesh> MeshFactory::Sphere(float radius, int segments, int rings) {
  auto mesh = BakedSphere(radius, segments, rings);
  const std::string key = "sphere " + std::to_string(segments) + " " + std::to_string(rings);
  if (Stretchable(Vector3::one() * radius))
    mesh->SetUnitShape(UnitShape(key, [&] { return BakedSphere(1.0f, segments, rings); }), Vector3::one() * radius);
  return mesh;
}

std::shared_ptr<Mesh> MeshFactory::Capsule(float radius, float height, int segments, int capRings) {
  const float straight = std::max(0.0f, height - 2.0f * radius) * 0.5f;
  std::vector<ProfilePoint> profile;
  AddHemisphere(profile, radius, straight, capRings, true);
  AddHemisphere(profile, radius, -straight, capRings, false);
  return Lathe("Capsule", profile, segments);
}

std::shared_ptr<Mesh> MeshFactory::Plane(float width, float depth, int cellsX, int cellsZ) {
  auto mesh = BakedPlane(width, depth, cellsX, cellsZ);
  // Everything drawn on a flat grid (position, light, fog, shadow lookup) varies
  // linearly across it, so one cell looks the same as many: every plane draws as
  // the one unit square.
  const Vector3 stretch{width, 1.0f, depth};
  if (Stretchable(stretch))
    mesh->SetUnitShape(UnitShape("plane", [] { return BakedPlane(1.0f, 1.0f, 1, 1); }), stretch);
  return mesh;
}

std::shared_ptr<Mesh> MeshFactory::Disc(float radius, int segments) {
  return Lathe("Disc", {{0, 0}, {radius, 0}}, segments);
}

std::shared_ptr<Mesh> MeshFactory::Ring(float innerRadius, float outerRadius, int segments) {
  return Lathe("Ring", {{innerRadius, 0}, {outerRadius, 0}}, segments);
}

std::shared_ptr<Mesh> MeshFactory::FlagCloth(float width, float height, int cellsX, int cellsY) {
  return Grid("FlagCloth", {0, 0, 0}, {width, 0, 0}, {0, height, 0}, cellsX, cellsY, Vector3::back());
}

void MeshFactory::SwayCloth(Mesh& cloth, const Mesh& rest, float time, float amplitude, float wavesPerSecond,
                            float wavelength) {
  if (cloth.positions.size() != rest.positions.size()) cloth = rest;
  const float width = std::max(1e-3f, rest.bounds.max().x);
  const float k = 2.0f * Mathf::PI / std::max(1e-3f, wavelength);
  const float w = 2.0f * Mathf::PI * wavesPerSecond;
  for (size_t i = 0; i < rest.positions.size(); ++i) {
    Vector3 p = rest.positions[i];
    float reach = std::max(0.0f, p.x) / width;  // 0 at the pole, 1 at the free edge
    p.z += amplitude * reach * std::sin(w * time - k * p.x + 0.6f * p.y);
    cloth.positions[i] = p;
  }
  cloth.RecalculateNormals();
  cloth.RecalculateBounds();
  cloth.MarkChanged();
}

}  // namespace fl
