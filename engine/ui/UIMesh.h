#pragma once
// Writes a graphic's geometry into a 2D draw list: local canvas units mapped to
// screen pixels, colours multiplied by the element's tint and alpha, clipped.
#include "engine/render/DrawList2D.h"
#include "engine/ui/Affine2D.h"

namespace fl {

class UIMesh {
 public:
  UIMesh(DrawList2D& list, const Affine2D& world, Color tint, Vector4 clip)
      : list_(list), world_(world), tint_(tint), clip_(clip) {}

  // A rectangle from `min` to `max` (local units) with uv (u0, v0, u1, v1).
  void Quad(Vector2 min, Vector2 max, Vector4 uv, Color c, const Texture2D* tex);
  // A polygon that is star-shaped around its first vertex (drawn as a fan), at most 16 vertices.
  void Polygon(const Vector2* positions, const Vector2* uvs, int count, Color c, const Texture2D* tex);

  const Affine2D& world() const { return world_; }
  // Screen pixels per local unit.
  float pixelScale() const { return world_.uniformScale(); }
  DrawList2D& list() { return list_; }

 private:
  DrawList2D& list_;
  Affine2D world_;
  Color tint_;
  Vector4 clip_;
};

}  // namespace fl
