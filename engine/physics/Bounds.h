#pragma once
// An axis-aligned box in world space given by its centre and half sizes, as
// colliders report it.
#include "engine/core/Math.h"

namespace fl {

struct Bounds {
  Vector3 center;
  Vector3 extents;  // half sizes, never negative

  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  Vector3 size() const { return extents * 2.0f; }
  static Bounds FromMinMax(Vector3 lo, Vector3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }

  // Points on the faces count as inside.
  bool Contains(Vector3 p) const {
    Vector3 d = p - center;
    return std::fabs(d.x) <= extents.x && std::fabs(d.y) <= extents.y && std::fabs(d.z) <= extents.z;
  }
  bool Intersects(const Bounds& o) const {
    Vector3 d = o.center - center;
    return std::fabs(d.x) <= extents.x + o.extents.x && std::fabs(d.y) <= extents.y + o.extents.y &&
           std::fabs(d.z) <= extents.z + o.extents.z;
  }
  // Grows the box so that it holds `p`.
  void Encapsulate(Vector3 p) { *this = FromMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
};

}  // namespace fl
