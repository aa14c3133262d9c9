/*
 * Decodes UTF-8 into code points, breaks them into lines and places glyphs in a box whose y axis
 * points up. Prepare must run before BreakLines, because it fills the code points and glyph
 * indices that are measured there. Changing the size needs only BreakLines again, which is how
 * best fit tries several sizes on one decoded string. Measure stops after the lines, while Layout
 * goes on to set pen positions.
 */
#include "engine/ui/TextLayout.h"

#include <cmath>

#include "engine/ui/Font.h"

namespace fl {

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

bool IsSpace(uint32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000; }
// A no-break space is blank, so no glyph is placed for it, but it is not a space for IsSpace, so a
// line does not break after it.
bool IsBlank(uint32_t cp) { return IsSpace(cp) || cp == '\n' || cp == '\r' || cp == 0x00A0; }

// Holds references to two parallel vectors, which must stay alive and keep matching indices while
// it is used.
struct Measurer {
  const Font& font;
  const std::vector<uint32_t>& cps;
  const std::vector<int>& glyphs;
  float size;
  float tab;

  // Advance of glyph i, with the kerning against the glyph before it when that one
  // is on the same line (i > lineStart).
  float AdvanceAt(int i, int lineStart) const { return (i > lineStart ? KerningBefore(i) : 0.0f) + RawAdvance(i); }
  float RawAdvance(int i) const {
    return cps[static_cast<size_t>(i)] == '\t' ? tab : font.Advance(glyphs[static_cast<size_t>(i)], size);
  }
  float KerningBefore(int i) const {
    size_t p = static_cast<size_t>(i - 1), c = static_cast<size_t>(i);
    return font.Kerning(cps[p], glyphs[p], cps[c], glyphs[c], size);
  }
  // Trailing spaces don't count, so centred and right-aligned lines align by their visible end.
  float Width(int first, int end) const {
    while (end > first && IsSpace(cps[static_cast<size_t>(end - 1)])) --end;
    float w = 0;
    for (int i = first; i < end; ++i) w += AdvanceAt(i, first);
    return w;
  }
};

// Splits the code points into lines; returns the block size.
Vector2 BreakLines(const Font& font, TextLayoutResult& r, float size, float wrapWidth, float lineSpacing) {
  r.lines.clear();
  const int n = static_cast<int>(r.codepoints.size());
  if (n == 0) return {0, 0};
  Measurer m{font, r.codepoints, r.glyphIndices, size, font.Advance(font.GlyphIndex(' '), size) * 4};
  const bool wrap = wrapWidth > 0;

  int lineStart = 0;
  int lastBreak = -1;  // index of the first code point after a run of spaces on this line
  float pen = 0;
  auto pushLine = [&](int first, int end) { r.lines.push_back({first, end, m.Width(first, end)}); };

  for (int i = 0; i < n; ++i) {
    uint32_t cp = r.codepoints[static_cast<size_t>(i)];
    if (cp == '\n') {
      int end = i;
      if (end > lineStart && r.codepoints[static_cast<size_t>(end - 1)] == '\r') --end;
      pushLine(lineStart, end);
      lineStart = i + 1;
      lastBreak = -1;
      pen = 0;
      continue;
    }
    float adv = m.AdvanceAt(i, lineStart);
    if (wrap && !IsSpace(cp) && i > lineStart && pen + adv > wrapWidth) {
      if (lastBreak > lineStart) {
        pushLine(lineStart, lastBreak);
        lineStart = lastBreak;
        pen = 0;
        // Measures the part of the word already passed again, as its first glyph now starts a line
        // and loses its kerning.
        for (int j = lineStart; j < i; ++j) pen += m.AdvanceAt(j, lineStart);
      } else {
        pushLine(lineStart, i);
        lineStart = i;
        pen = 0;
      }
      lastBreak = -1;
      adv = m.AdvanceAt(i, lineStart);
    }
    pen += adv;
    if (IsSpace(cp)) lastBreak = i + 1;
  }
  // Text that ends in a newline gets an empty last line here, so "a\n" has two lines.
  pushLine(lineStart, n);

  float width = 0;
  for (const auto& l : r.lines) width = std::max(width, l.width);
  const int lines = static_cast<int>(r.lines.size());
  // Spacing scales the steps between lines but not the first line: three lines of height 10 at
  // spacing 1.5 take 10 * (1 + 2 * 1.5) = 40.
  float height = font.LineHeight(size) * (1.0f + static_cast<float>(lines - 1) * lineSpacing);
  return {width, height};
}

// When wrapping, only the height decides, since BreakLines has already dealt with the width. The
// slack absorbs float rounding.
bool Fits(Vector2 block, const TextLayoutSettings& s) {
  if (s.extents.x <= 0 && s.extents.y <= 0) return true;
  constexpr float kSlack = 0.01f;
  if (block.y > s.extents.y + kSlack) return false;
  return s.wrap || block.x <= s.extents.x + kSlack;
}

void Prepare(const Font& font, std::string_view utf8, TextLayoutResult& r) {
  r.codepoints.clear();
  TextLayout::DecodeUtf8(utf8, r.codepoints);
  r.glyphIndices.resize(r.codepoints.size());
  for (size_t i = 0; i < r.codepoints.size(); ++i) r.glyphIndices[i] = font.GlyphIndex(r.codepoints[i]);
}

}  // namespace

// Each lead byte sets the smallest value its length may encode, so overlong forms are replaced: C0
// 80 decodes to 0, below 0x80. Surrogates and values above 0x10FFFF are replaced too.
void TextLayout::DecodeUtf8(std::string_view s, std::vector<uint32_t>& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    unsigned char c = p[i];
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    }
    int extra;
    uint32_t cp, minimum;
    if ((c & 0xE0) == 0xC0) {
      extra = 1, cp = c & 0x1Fu, minimum = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, cp = c & 0x0Fu, minimum = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, cp = c & 0x07u, minimum = 0x10000;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    size_t j = 1;
    for (; j <= static_cast<size_t>(extra); ++j) {
      if (i + j >= n || (p[i + j] & 0xC0) != 0x80) break;
      cp = (cp << 6) | (p[i + j] & 0x3Fu);
    }
    if (j <= static_cast<size_t>(extra)) {  // truncated sequence: skip the bytes read so far
      out.push_back(kReplacement);
      // The byte that broke the sequence is not skipped but read again as a start: E2 82 41 gives
      // U+FFFD and then 'A'.
      i += j;
      continue;
    }
    bool bad = cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF);
    out.push_back(bad ? kReplacement : cp);
    i += j;
  }
}

Vector2 TextLayout::Measure(const Font& font, std::string_view utf8, float size, float wrapWidth, float lineSpacing) {
  static thread_local TextLayoutResult scratch;
  Prepare(font, utf8, scratch);
  return BreakLines(font, scratch, size, wrapWidth, lineSpacing);
}

void TextLayout::Layout(std::string_view utf8, const TextLayoutSettings& s, TextLayoutResult& out) {
  out.glyphs.clear();
  out.lines.clear();
  out.size = {0, 0};
  out.lineCount = 0;
  out.fontSize = s.fontSize;
  out.fits = true;
  if (!s.font || s.fontSize <= 0) return;
  const Font& font = *s.font;
  Prepare(font, utf8, out);
  // A box without width gives 0 here, which BreakLines takes as no wrapping.
  const float wrapWidth = s.wrap ? std::max(s.extents.x, 0.0f) : 0.0f;

  float size = s.fontSize;
  Vector2 block = BreakLines(font, out, size, wrapWidth, s.lineSpacing);
  out.fits = Fits(block, s);
  if (!out.fits && s.bestFit && s.bestFitMinSize < s.fontSize) {
    // Largest whole size in [min, fontSize) that fits; the minimum when none does.
    int lo = static_cast<int>(std::ceil(s.bestFitMinSize));
    // Keeps the search strictly below the size that just failed: 32 gives 31, and 32.5 gives 32.
    // The halving relies on smaller sizes fitting whenever a larger one does.
    int hi = static_cast<int>(std::ceil(s.fontSize)) - 1;
    int best = -1;
    while (lo <= hi) {
      int mid = (lo + hi) / 2;
      Vector2 b = BreakLines(font, out, static_cast<float>(mid), wrapWidth, s.lineSpacing);
      if (Fits(b, s)) {
        best = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    size = best > 0 ? static_cast<float>(best) : s.bestFitMinSize;
    // The last size tried need not be the chosen one, so the lines are broken again for the final
    // size.
    block = BreakLines(font, out, size, wrapWidth, s.lineSpacing);
    out.fits = Fits(block, s);
  }
  out.size = block;
  out.fontSize = size;
  out.lineCount = static_cast<int>(out.lines.size());
  if (out.lineCount == 0) return;

  // Relies on the order of TextAnchor, three columns per row: LowerCenter is 7, so column 1 and
  // row 2.
  const int col = static_cast<int>(s.alignment) % 3;  // 0 left, 1 centre, 2 right
  const int row = static_cast<int>(s.alignment) / 3;  // 0 top, 1 middle, 2 bottom
  const float boxW = s.extents.x, boxH = s.extents.y;
  // This is the block's top edge measured from the box's bottom: a block 40 high in a box of 100
  // starts at 100, 70 or 40.
  float top = row == 0 ? boxH : (row == 1 ? (boxH + block.y) * 0.5f : block.y);
  const float lineStep = font.LineHeight(size) * s.lineSpacing;
  float baseline = top - font.Ascent(size);
  Measurer m{font, out.codepoints, out.glyphIndices, size, font.Advance(font.GlyphIndex(' '), size) * 4};

  for (const auto& line : out.lines) {
    float x = col == 0 ? 0.0f : (col == 1 ? (boxW - line.width) * 0.5f : boxW - line.width);
    for (int i = line.first; i < line.end; ++i) {
      // Kerning and advance are added in the same way as in Measurer::Width, so the placed glyphs
      // match the line width used for alignment.
      if (i > line.first) x += m.KerningBefore(i);
      uint32_t cp = out.codepoints[static_cast<size_t>(i)];
      if (!IsBlank(cp)) out.glyphs.push_back({out.glyphIndices[static_cast<size_t>(i)], x, baseline});
      x += m.RawAdvance(i);
    }
    baseline -= lineStep;
  }
}

}  // namespace fl
