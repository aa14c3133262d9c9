#include "engine/ui/Text.h"

#include "engine/render/Texture2D.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMesh.h"

namespace fl {

namespace {

bool SameSettings(const TextLayoutSettings& a, const TextLayoutSettings& b) {
  return a.font == b.font && a.fontSize == b.fontSize && a.alignment == b.alignment && a.wrap == b.wrap &&
         a.lineSpacing == b.lineSpacing && a.bestFit == b.bestFit && a.bestFitMinSize == b.bestFitMinSize &&
         a.extents.x == b.extents.x && a.extents.y == b.extents.y;
}

}  // namespace

Text::Text() { raycastTarget = false; }

Font* Text::resolvedFont() const { return font ? font : Font::Default(bold); }

float Text::preferredWidth() const {
  Font* f = resolvedFont();
  return f ? f->Measure(text, fontSize, 0).x : 0.0f;
}

float Text::preferredHeight(float width) const {
  Font* f = resolvedFont();
  return f ? TextLayout::Measure(*f, text, fontSize, width, lineSpacing).y : 0.0f;
}

const TextLayoutResult& Text::layout() {
  RectTransform* rt = rectTransform();
  return LayoutIn(rt ? rt->rect().size() : Vector2{0, 0});
}

const TextLayoutResult& Text::LayoutIn(Vector2 extents) {
  TextLayoutSettings s;
  s.font = resolvedFont();
  s.fontSize = fontSize;
  s.alignment = alignment;
  s.wrap = wrap;
  s.lineSpacing = lineSpacing;
  s.bestFit = bestFit;
  s.bestFitMinSize = bestFitMinSize;
  s.extents = extents;
  if (!laidValid_ || laidText_ != text || !SameSettings(s, laidSettings_)) {
    TextLayout::Layout(text, s, layout_);
    laidText_ = text;
    laidSettings_ = s;
    laidValid_ = true;
  }
  return layout_;
}

void Text::Populate(UIMesh& mesh, const Rect& rect) {
  const TextLayoutResult& lay = LayoutIn(rect.size());
  Font* f = laidSettings_.font;
  if (!f || lay.glyphs.empty()) return;

  // Glyphs come from the atlas nearest above their size on screen.
  const float pixels = lay.fontSize * mesh.pixelScale();
  const int bucket = Font::PixelBucket(pixels);
  const float k = lay.fontSize / static_cast<float>(bucket);  // local units per atlas texel
  const Texture2D* tex = f->Atlas(bucket);

  auto emit = [&](Vector2 offset, Color c) {
    for (const PlacedGlyph& g : lay.glyphs) {
      const AtlasGlyph& ag = f->Glyph(g.glyph, bucket);
      if (ag.width == 0) continue;
      const float W = static_cast<float>(tex->width), H = static_cast<float>(tex->height);
      Vector2 p0{rect.x + g.x + ag.offsetX * k + offset.x, rect.y + g.y + ag.offsetY * k + offset.y};
      Vector2 p1{p0.x + static_cast<float>(ag.width) * k, p0.y + static_cast<float>(ag.height) * k};
      Vector4 uv{ag.x / W, ag.y / H, (ag.x + ag.width) / W, (ag.y + ag.height) / H};
      mesh.Quad(p0, p1, uv, c, tex);
    }
  };
  if (outline && outlineWidth > 0) {
    // Eight offset copies behind the text.
    const float w = outlineWidth, d = outlineWidth * 0.7071f;
    const Vector2 offsets[8] = {{w, 0}, {-w, 0}, {0, w}, {0, -w}, {d, d}, {-d, d}, {d, -d}, {-d, -d}};
    Color oc = outlineColor;
    oc.a *= color.a;
    for (const Vector2& o : offsets) emit(o, oc);
  }
  emit({0, 0}, color);
}

}  // namespace fl
