/*
 * Batches coloured, textured triangles into shared vertex and index arrays, with commands that
 * each cover one run of indices. Both add methods get a command from CommandFor, append their
 * geometry and grow that command's index count. FrameDrawList2D hands every caller the same list.
 */
#include "engine/render/DrawList2D.h"

namespace fl {

// Only the latest command can be extended: joining an older one with the same texture and clip
// would change the paint order.
DrawCommand2D& DrawList2D::CommandFor(const Texture2D* tex, Vector4 clip) {
  if (!commands.empty()) {
    DrawCommand2D& last = commands.back();
    if (last.texture == tex && last.clip.x == clip.x && last.clip.y == clip.y && last.clip.z == clip.z &&
        last.clip.w == clip.w)
      return last;
  }
  DrawCommand2D cmd;
  cmd.texture = tex;
  cmd.firstIndex = static_cast<uint32_t>(indices.size());
  cmd.clip = clip;
  commands.push_back(cmd);
  return commands.back();
}

void DrawList2D::AddQuad(Vector2 p0, Vector2 p1, Vector4 uv, Color c, const Texture2D* tex, Vector4 clip) {
  // The reference stays valid because only vertices and indices grow below.
  DrawCommand2D& cmd = CommandFor(tex, clip);
  uint32_t base = static_cast<uint32_t>(vertices.size());
  vertices.push_back({{p0.x, p0.y}, {uv.x, uv.y}, c});
  vertices.push_back({{p1.x, p0.y}, {uv.z, uv.y}, c});
  vertices.push_back({{p1.x, p1.y}, {uv.z, uv.w}, c});
  vertices.push_back({{p0.x, p1.y}, {uv.x, uv.w}, c});
  const uint32_t idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
  indices.insert(indices.end(), idx, idx + 6);
  cmd.indexCount += 6;
}

void DrawList2D::AddPolygon(const Vertex2D* verts, int count, const Texture2D* tex, Vector4 clip) {
  if (count < 3) return;
  DrawCommand2D& cmd = CommandFor(tex, clip);
  uint32_t base = static_cast<uint32_t>(vertices.size());
  vertices.insert(vertices.end(), verts, verts + count);
  // Five corners give triangles 0-1-2, 0-2-3 and 0-3-4, so nine indices.
  for (int i = 1; i + 1 < count; ++i) {
    indices.push_back(base);
    indices.push_back(base + static_cast<uint32_t>(i));
    indices.push_back(base + static_cast<uint32_t>(i + 1));
    cmd.indexCount += 3;
  }
}

DrawList2D& FrameDrawList2D() {
  static DrawList2D list;
  return list;
}

}  // namespace fl
