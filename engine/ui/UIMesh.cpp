/*
 * Maps local shapes to the screen, multiplies their colour by the tint and adds them to the draw
 * list with the clip.
 */
#include "engine/ui/UIMesh.h"

namespace fl {

void UIMesh::Quad(Vector2 min, Vector2 max, Vector4 uv, Color c, const Texture2D* tex) {
  if (max.x <= min.x || max.y <= min.y) return;
  Color col = c * tint_;
  // A rotated rectangle can't be described by two corners, so it goes out as a four-point polygon
  // instead.
  if (world_.axisAligned()) {
    list_.AddQuad(world_.Apply(min), world_.Apply(max), uv, col, tex, clip_);
    return;
  }
  Vertex2D v[4] = {
      {world_.Apply(min), {uv.x, uv.y}, col},
      {world_.Apply({max.x, min.y}), {uv.z, uv.y}, col},
      {world_.Apply(max), {uv.z, uv.w}, col},
      {world_.Apply({min.x, max.y}), {uv.x, uv.w}, col},
  };
  list_.AddPolygon(v, 4, tex, clip_);
}

void UIMesh::Polygon(const Vector2* positions, const Vector2* uvs, int count, Color c, const Texture2D* tex) {
  constexpr int kMax = 16;
  if (count < 3 || count > kMax) return;
  Color col = c * tint_;
  Vertex2D v[kMax];
  for (int i = 0; i < count; ++i) v[i] = {world_.Apply(positions[i]), uvs[i], col};
  list_.AddPolygon(v, count, tex, clip_);
}

}  // namespace fl
