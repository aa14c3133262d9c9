#pragma once
// Screen-space 2D geometry for one frame: the UI (and world-space labels projected
// to the screen) fills it, the renderer draws it over the 3D scene in order.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture2D.h"

namespace fl {

struct Vertex2D {
  Vector2 position;  // pixels, origin bottom-left
  Vector2 uv;
  Color color;  // straight (not premultiplied) alpha
};

struct DrawCommand2D {
  const Texture2D* texture = nullptr;  // nullptr: plain colour
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  Vector4 clip{0, 0, 0, 0};  // x, y, width, height in pixels; width 0 = no clipping
};

class DrawList2D {
 public:
  void Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
  }
  // Axis-aligned quad from (x0, y0) to (x1, y1) with uv (u0, v0)-(u1, v1).
  void AddQuad(Vector2 p0, Vector2 p1, Vector4 uv, Color c, const Texture2D* tex, Vector4 clip = {});
  // Arbitrary convex polygon as a triangle fan around vertex 0 (radial fills).
  void AddPolygon(const Vertex2D* verts, int count, const Texture2D* tex, Vector4 clip = {});

  std::vector<Vertex2D> vertices;
  std::vector<uint32_t> indices;
  std::vector<DrawCommand2D> commands;

 private:
  DrawCommand2D& CommandFor(const Texture2D* tex, Vector4 clip);
};

// The list the UI fills each frame and the renderer draws.
DrawList2D& FrameDrawList2D();

}  // namespace fl
