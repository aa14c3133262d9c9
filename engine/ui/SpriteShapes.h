#pragma once
// Signed-distance shapes for drawing sprites in code: every function gives the
// distance in sprite pixels from `p` to the shape's outline, negative inside.
// Combine them with Union, Intersect and Subtract and paint the result on a
// SpritePaper (SpriteAtlas.h).
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "engine/core/Math.h"

namespace fl::shapes {

using V2 = Vector2;

inline float Length(V2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
inline float Circle(V2 p, V2 c, float r) { return Length(p - c) - r; }
inline float Ring(V2 p, V2 c, float r, float thickness) { return std::fabs(Length(p - c) - r) - thickness * 0.5f; }
inline float Box(V2 p, V2 c, V2 half, float radius) {
  V2 q{std::fabs(p.x - c.x) - (half.x - radius), std::fabs(p.y - c.y) - (half.y - radius)};
  V2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
  return Length(outside) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}
inline float Segment(V2 p, V2 a, V2 b, float r) {
  V2 pa = p - a, ba = b - a;
  float h = std::clamp(Vector2::Dot(pa, ba) / Vector2::Dot(ba, ba), 0.0f, 1.0f);
  return Length(pa - ba * h) - r;
}
// Exact distance to a simple polygon (convex or not) of `n` points at `v`; fewer
// than three points are no shape (far outside).
inline float Polygon(V2 p, const V2* v, int n) {
  if (n < 3) return 1e6f;
  float d = Vector2::Dot(p - v[0], p - v[0]);
  float s = 1.0f;
  for (int i = 0, j = n - 1; i < n; j = i, ++i) {
    V2 e = v[j] - v[i], w = p - v[i];
    V2 b = w - e * std::clamp(Vector2::Dot(w, e) / Vector2::Dot(e, e), 0.0f, 1.0f);
    d = std::min(d, Vector2::Dot(b, b));
    bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}
inline float Polygon(V2 p, std::initializer_list<V2> pts) {
  return Polygon(p, pts.begin(), static_cast<int>(pts.size()));
}
inline float Union(float a, float b) { return std::min(a, b); }
inline float Intersect(float a, float b) { return std::max(a, b); }
inline float Subtract(float a, float b) { return std::max(a, -b); }
inline V2 Polar(V2 c, float radius, float degrees) {
  float r = degrees * Mathf::Deg2Rad;
  return {c.x + radius * std::cos(r), c.y + radius * std::sin(r)};
}
inline float Smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}
inline V2 RotateAbout(V2 p, V2 c, float degrees) {
  float r = degrees * Mathf::Deg2Rad, cs = std::cos(r), sn = std::sin(r);
  V2 d = p - c;
  return {c.x + d.x * cs - d.y * sn, c.y + d.x * sn + d.y * cs};
}

}  // namespace fl::shapes
