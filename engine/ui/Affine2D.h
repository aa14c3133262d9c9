#pragma once
// A 2D affine map (rotation, scale, translation) from a UI element's local units
// to screen pixels: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
#include <cmath>

#include "engine/core/Math.h"

namespace fl {

struct Affine2D {
  float a = 1, b = 0, c = 0, d = 1;
  float tx = 0, ty = 0;

  static Affine2D Translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
  static Affine2D Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  // Counter-clockwise on screen for positive degrees.
  static Affine2D Rotate(float degrees) {
    float r = degrees * Mathf::Deg2Rad;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
  }

  Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  // this * o: apply o first, then this.
  Affine2D operator*(const Affine2D& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  float determinant() const { return a * d - b * c; }
  // Local units to pixels, averaged over both axes (text picks its glyph size from it).
  float uniformScale() const { return std::sqrt(std::fabs(determinant())); }
  // True when the map keeps rectangles axis-aligned and unflipped.
  bool axisAligned() const { return b == 0 && c == 0 && a > 0 && d > 0; }
  // False when the map collapses the plane (a zero scale); `out` is then untouched.
  bool Inverse(Affine2D& out) const {
    float det = determinant();
    if (std::fabs(det) < 1e-12f) return false;
    float inv = 1.0f / det;
    out.a = d * inv;
    out.b = -b * inv;
    out.c = -c * inv;
    out.d = a * inv;
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return true;
  }
};

}  // namespace fl
