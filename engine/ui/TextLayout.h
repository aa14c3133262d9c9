#pragma once
// Places the glyphs of a UTF-8 string in a box: alignment, wrapping to the box
// width, line spacing and optional shrink-to-fit. Units are whatever the font size
// is given in (canvas units for UI text).
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace fl {

class Font;

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// How to lay a string out.
struct TextLayoutSettings {
  Font* font = nullptr;  // required; no glyphs are placed without one
  float fontSize = 32;   // em size
  TextAnchor alignment = TextAnchor::UpperLeft;
  // Wrap lines at extents.x (words move down; a word wider than the box is split).
  bool wrap = false;
  float lineSpacing = 1.0f;  // multiple of the font's line height
  // Shrink the size (down to bestFitMinSize) until the text fits the box.
  bool bestFit = false;
  float bestFitMinSize = 10;
  Vector2 extents;  // the box, width and height; text may overflow it unless it is shrunk
};

// A glyph on its line: the pen position on the baseline, relative to the box's
// bottom-left corner.
struct PlacedGlyph {
  int glyph = 0;
  float x = 0, y = 0;
};

// Output of a layout. Reuse one result for the same label: its vectors keep their
// capacity, so laying out again allocates nothing.
struct TextLayoutResult {
  std::vector<PlacedGlyph> glyphs;  // blank glyphs (spaces) are left out
  Vector2 size;                     // widest line, height of all lines
  int lineCount = 0;
  float fontSize = 0;  // the size used: smaller than asked when best fit shrank it
  bool fits = true;    // the block fits the box (always true without a box)

  struct Line {
    int first = 0, end = 0;  // code point range, trailing spaces excluded from `width`
    float width = 0;
  };
  std::vector<uint32_t> codepoints;  // scratch
  std::vector<int> glyphIndices;     // scratch, parallel to codepoints
  std::vector<Line> lines;           // scratch
};

// The layout functions; stateless apart from per-thread scratch space.
class TextLayout {
 public:
  static void Layout(std::string_view utf8, const TextLayoutSettings& settings, TextLayoutResult& out);
  // Size of the block without placing glyphs; wrapWidth 0 means no wrapping.
  static Vector2 Measure(const Font& font, std::string_view utf8, float size, float wrapWidth,
                         float lineSpacing = 1.0f);
  // Appends the code points of a UTF-8 string; malformed bytes become U+FFFD.
  static void DecodeUtf8(std::string_view utf8, std::vector<uint32_t>& out);
};

}  // namespace fl
