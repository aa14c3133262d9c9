#pragma once
// The interface's sprites, drawn in code at the 1080 x 1920 reference resolution
// and packed into one atlas texture, which also holds the glyphs of every font
// size (above the sprites), so a screen of pictures and text draws from one
// texture. The engine draws the generic shapes below; a game hands its own
// sprites (icons, coins, ...) to the atlas with Add before it builds its screens.
// Shapes are white (tint them with the image colour) unless their drawing gives
// them colours of their own.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture2D.h"

namespace fl {

// A sprite being drawn: premultiplied RGBA floats, row 0 at the bottom.
struct SpritePaper {
  int w, h;
  std::vector<float> px;
  SpritePaper(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_ * h_ * 4), 0.0f) {}

  // Composites `colour` over the paper where the shape `sdf` (SpriteShapes.h) is;
  // edges are anti-aliased over one pixel, or faded over `soft` pixels on each side
  // of the outline. `shade`, when set, multiplies the colour per pixel.
  void Paint(Color colour, const std::function<float(Vector2)>& sdf, float soft = 0.0f,
             const std::function<Color(Vector2)>& shade = nullptr);
};

// One sprite of the atlas: its size in pixels, nine-slice borders and how to draw it.
struct SpriteDef {
  SpriteDef() = default;
  SpriteDef(int w, int h, Vector4 b, std::function<void(SpritePaper&)> d)
      : width(w), height(h), border(b), draw(std::move(d)) {}

  std::string name;           // unique in the atlas
  int width = 4, height = 4;  // pixels
  Vector4 border;             // left, bottom, right, top pixels; 0 = plain stretch
  std::function<void(SpritePaper&)> draw;
};

class UISprites {
 public:
  // The engine's own sprites. Nine-slice borders are set where the shape
  // stretches: panel, panel_shadow, pill, progress_bg, progress_fill.
  static constexpr std::array<std::string_view, 9> kBuiltIn = {
      "pixel",          // 1 x 1 white, for plain rectangles and lines
      "panel",          // white rounded rectangle, corner radius 24
      "panel_shadow",   // soft blurred rounded rectangle, to sit under a panel
      "circle",         // filled disc
      "ring",           // circle outline, 10 px thick at 128 px
      "pill",           // button shape with fully rounded ends
      "progress_bg",    // bar track with rounded ends
      "progress_fill",  // bar fill with rounded ends and a light top
      "icon_close",     // a cross, for close buttons
  };

  // Adds sprites to the atlas. A name already there is refused with a warning
  // (the first drawing stays). Adding after the atlas was drawn draws it again:
  // sprites already handed out stay valid and follow the new layout.
  static void Add(std::vector<SpriteDef> defs);
  // True when a sprite of that name has been added (or is built in).
  static bool Has(std::string_view name);

  // The sprite of that name; nullptr (and a warning) for an unknown name. The
  // atlas is laid out on first use and lives for the whole process; its sprites'
  // texels are drawn when first read (Texture2D::Ready, which the renderer calls),
  // so a run that never draws never paints them.
  static const Sprite* Get(std::string_view name);
  static const Texture2D& Texture();

  // Glyph area. Places a w x h block (coverage bytes, rows top-down, clear padding
  // included) and gives its bottom-left texel. `rowHeight` is the height of the
  // tallest glyph of its font size, so a size's glyphs share shelves. The texture
  // grows upwards (texels already placed keep their place); false, with one error
  // line, once it is at its size limit.
  static bool PlaceGlyph(int w, int h, int rowHeight, const uint8_t* coverage, int& x, int& y);
  // Bumped when the glyph area is emptied (sprites added after the atlas was
  // drawn repack it): glyphs placed before must be placed again.
  static uint32_t glyphEpoch();
  // Bumped whenever uv handed out before may be stale: the texture grew (which
  // changes normalised uv) or the glyph area was emptied.
  static uint32_t layoutVersion();
  // Texture size, in texels: a fixed width, a height that grows up to the limit.
  static constexpr int kWidth = 2048;
  static constexpr int kMaxHeight = 4096;
};

}  // namespace fl
