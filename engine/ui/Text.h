#pragma once
// A text label: UTF-8 text in a font size, colour and alignment, wrapped to its
// rectangle, optionally shrunk to fit and outlined (white on dark outline reads
// over the world). Labels do not catch pointer events unless raycastTarget is set.
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace fl {

class Font;
struct Texture2D;

class Text : public Graphic {
 public:
  Text();

  std::string text;
  float fontSize = 40;  // em size in canvas units
  bool bold = false;
  Font* font = nullptr;  // nullptr: DejaVu Sans (bold face when `bold`)
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;          // wrap at the rectangle's width; off lets lines overflow
  float lineSpacing = 1.0f;  // multiple of the font's line height
  bool bestFit = false;      // shrink (down to bestFitMinSize) until the text fits the rectangle
  float bestFitMinSize = 10;
  bool outline = false;
  Color outlineColor = Color::Hex(0x1C1C1E, 0.9f);
  float outlineWidth = 2;  // canvas units

  void SetText(std::string_view s) { text.assign(s.data(), s.size()); }
  // The font drawn with: `font`, or the default face for `bold`; nullptr when
  // the system fonts are missing (nothing is drawn then).
  Font* resolvedFont() const;
  // Size the text needs without wrapping, and its height when wrapped to `width`.
  float preferredWidth() const;
  float preferredHeight(float width) const;
  // The layout in the current rectangle (re-laid out only when something changed).
  const TextLayoutResult& layout();

  void Populate(UIMesh& mesh, const Rect& rect) override;

  // Times the glyph quads were built: the text, font, size, alignment or rectangle
  // changed, the on-screen size moved to another atlas size, or the atlas grew.
  // Frames that change none of these reuse the quads.
  uint64_t quadBuilds() const { return quadBuilds_; }

 private:
  const TextLayoutResult& LayoutIn(Vector2 extents);

  struct GlyphQuad {
    Vector2 min, max;  // local units
    Vector4 uv;        // u0, v0, u1, v1 in the atlas
  };

  TextLayoutResult layout_;
  uint64_t layouts_ = 0;  // times layout_ was made
  // What layout_ was made from.
  std::string laidText_;
  TextLayoutSettings laidSettings_;
  bool laidValid_ = false;

  // Glyph quads of layout_, and what they were built from.
  std::vector<GlyphQuad> quads_;
  const Texture2D* quadTexture_ = nullptr;
  uint64_t quadLayout_ = 0;  // layouts_ when built; 0 = never
  int quadBucket_ = 0;
  Vector2 quadOrigin_;
  uint32_t quadAtlas_ = 0;  // Font::atlasGrowth() when built
  uint64_t quadBuilds_ = 0;
};

}  // namespace fl
