#pragma once
// A TrueType font: metrics for laying text out, and its glyphs rasterised per
// pixel size bucket into the UI atlas (the sprites' texture) for drawing it.
// Fonts are loaded once per process and never freed, so `Font*` may be kept anywhere.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace fl {

struct Texture2D;

// One glyph rasterised into an atlas, with one texel of clear padding all round.
struct AtlasGlyph {
  int x = 0, y = 0;           // texels, bottom-left corner in the atlas (rows from the bottom)
  int width = 0, height = 0;  // texels, padding included; 0 for blank glyphs (space)
  // From the pen on the baseline to the quad's bottom-left corner, atlas texels, y up.
  float offsetX = 0, offsetY = 0;
};

class Font {
 public:
  static constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  // Loads a .ttf once per process. A missing or unreadable file gives nullptr and
  // one error line naming the path (not repeated on later calls).
  static Font* Load(const std::string& path);
  // DejaVu Sans, or its bold face; nullptr when the system fonts are missing.
  static Font* Default(bool bold = false);

  const std::string& path() const;

  // Metrics. `size` is the em size; results are in the same units (pixels for a
  // pixel size, canvas units for a canvas font size).
  float Ascent(float size) const;      // above the baseline, positive
  float Descent(float size) const;     // below the baseline, negative
  float LineHeight(float size) const;  // baseline to baseline
  // The font's glyph for a code point; 0 (the box glyph) when the font has none.
  int GlyphIndex(uint32_t codepoint) const;
  float Advance(int glyph, float size) const;
  // Kerning between two consecutive glyphs (negative pulls them together).
  float Kerning(uint32_t leftCodepoint, int leftGlyph, uint32_t rightCodepoint, int rightGlyph, float size) const;
  // Size of the laid-out text block: the widest line and the height of all lines.
  // wrapWidth 0 means no wrapping. Empty text measures (0, 0).
  Vector2 Measure(std::string_view utf8, float size, float wrapWidth = 0) const;

  // Glyphs are drawn from the smallest bucket at least as large as the on-screen
  // pixel size, so text stays crisp whatever the canvas scale.
  static int PixelBucket(float pixelSize);
  // Rasterises on first use; the atlas may grow (its version is bumped). A glyph
  // that does not fit a full atlas comes back blank (width 0), with one error line.
  AtlasGlyph Glyph(int glyph, int bucketPixels);
  // The texture glyphs are drawn from: the UI atlas, the same for every font and size.
  const Texture2D* Atlas(int bucketPixels);
  // Bumped every time the atlas grows or re-packs (which changes the normalised
  // uv of glyphs placed earlier): the draw list is then rebuilt.
  static uint32_t atlasGrowth();

  ~Font();

 private:
  struct Impl;
  explicit Font(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace fl
