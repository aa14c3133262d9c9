/*
 * Turns a label's string into textured quads, keeping two results that depend on each other.
 * LayoutIn holds the placed glyphs until the text or a setting differs, and counts each new layout
 * in layouts_. Populate builds atlas quads from that layout and reuses them while the count, size
 * bucket, rectangle origin and atlas growth stay the same. It then writes them into the mesh,
 * outline copies first so that the text lies over them.
 */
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
  // Text and settings are compared by value, so callers may write the public fields directly and
  // need not mark anything as changed.
  if (!laidValid_ || laidText_ != text || !SameSettings(s, laidSettings_)) {
    TextLayout::Layout(text, s, layout_);
    ++layouts_;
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
  // LayoutIn has raised layouts_ to at least 1 by now and quadLayout_ starts at 0, so the first
  // call builds the quads.
  const bool current = quadLayout_ == layouts_ && quadBucket_ == bucket && quadOrigin_.x == rect.x &&
                       quadOrigin_.y == rect.y && quadAtlas_ == Font::atlasGrowth();
  if (!current) {
    // With a layout size of 30 and a bucket of 40 a texel is 0.75 units, so a glyph 20 texels wide
    // is drawn 15 units wide.
    const float k = lay.fontSize / static_cast<float>(bucket);  // local units per atlas texel
    quads_.clear();
    for (const PlacedGlyph& g : lay.glyphs) {
      const AtlasGlyph ag = f->Glyph(g.glyph, bucket);
      if (ag.width == 0) continue;
      Vector2 p0{rect.x + g.x + ag.offsetX * k, rect.y + g.y + ag.offsetY * k};
      Vector2 p1{p0.x + static_cast<float>(ag.width) * k, p0.y + static_cast<float>(ag.height) * k};
      // Texels for now; uv once every glyph is in.
      quads_.push_back({p0,
                        p1,
                        {static_cast<float>(ag.x), static_cast<float>(ag.y), static_cast<float>(ag.x + ag.width),
                         static_cast<float>(ag.y + ag.height)}});
    }
    // The atlas may have grown while glyphs were added: uv from its final size.
    const Texture2D* tex = f->Atlas(bucket);
    const float invW = 1.0f / static_cast<float>(tex->width), invH = 1.0f / static_cast<float>(tex->height);
    for (GlyphQuad& q : quads_) q.uv = {q.uv.x * invW, q.uv.y * invH, q.uv.z * invW, q.uv.w * invH};
    quadTexture_ = tex;
    quadLayout_ = layouts_;
    quadBucket_ = bucket;
    quadOrigin_ = {rect.x, rect.y};
    quadAtlas_ = Font::atlasGrowth();
    ++quadBuilds_;
  }
  const Texture2D* tex = quadTexture_;
  auto emit = [&](Vector2 offset, Color c) {
    for (const GlyphQuad& q : quads_) mesh.Quad(q.min + offset, q.max + offset, q.uv, c, tex);
  };
  if (outline && outlineWidth > 0) {
    // Eight offset copies behind the text.
    const float w = outlineWidth, d = outlineWidth * 0.7071f;
    // 0.7071 is about one over the square root of 2, so the diagonal copies lie as far out as the
    // straight ones: a width of 2 gives 1.41 on each axis.
    const Vector2 offsets[8] = {{w, 0}, {-w, 0}, {0, w}, {0, -w}, {d, d}, {-d, d}, {d, -d}, {-d, -d}};
    Color oc = outlineColor;
    // The outline fades with the text: an outline alpha of 0.9 under a text alpha of 0.5 becomes
    // 0.45.
    oc.a *= color.a;
    for (const Vector2& o : offsets) emit(o, oc);
  }
  emit({0, 0}, color);
}

}  // namespace fl
