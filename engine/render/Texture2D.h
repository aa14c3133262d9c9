#pragma once
// A CPU-side RGBA8 image. The renderer uploads it on first use and again whenever
// `version` changes; code that edits `pixels` bumps `version`.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace fl {

struct Texture2D {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4 bytes, rows bottom to top
  uint32_t version = 1;
  bool filterLinear = true;
  bool singleChannel = false;  // pixels hold one byte per texel (glyph atlases)
  // Pictures drawn in code may leave their drawing for when somebody looks: then
  // width and height are final, and `paint` fills `pixels` once (which may be empty
  // or cleared until then). Whoever reads `pixels` calls Ready() first (the renderer
  // does before an upload).
  mutable std::function<void(Texture2D&)> paint;

  // Draws the pixels still to draw, if any; cheap once drawn.
  void Ready() const {
    if (!paint) return;
    auto draw = std::move(paint);
    paint = nullptr;
    // Textures are only ever created non-const; Ready is const so a reader holding
    // a const texture can still ask for its pixels.
    draw(const_cast<Texture2D&>(*this));
  }
};

// A rectangle of a texture shown as a picture (UI images, sprite renderers).
struct Sprite {
  std::string name;
  const Texture2D* texture = nullptr;
  Vector4 uv{0, 0, 1, 1};  // u0, v0, u1, v1
  Vector2 size;            // pixels
  // Nine-slice borders in pixels: left, bottom, right, top (0 = plain stretch).
  Vector4 border{0, 0, 0, 0};
};

}  // namespace fl
