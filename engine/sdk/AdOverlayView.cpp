/*
 * Draws the current ad and turns pointer releases into Close or Click calls on AdOverlay.
 * OnFrameStart handles the input and OnRender the drawing; both take their areas from cardRect and
 * closeRect, so what is hit matches what is drawn. No ad state is kept here, as each pass asks
 * AdOverlay::current() afresh.
 */
#include "engine/sdk/AdOverlayView.h"

#include <cmath>
#include <string>

#include "engine/input/Input.h"
#include "engine/render/DrawList2D.h"
#include "engine/sdk/AdOverlay.h"
#include "engine/ui/Font.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/TextLayout.h"

namespace fl {

namespace {
bool Inside(Vector4 r, Vector2 p) { return p.x >= r.x && p.x <= r.x + r.z && p.y >= r.y && p.y <= r.y + r.w; }

void Quad(DrawList2D& list, Vector4 r, std::string_view sprite, Color c) {
  const Sprite* s = UISprites::Get(sprite);
  list.AddQuad({r.x, r.y}, {r.x + r.z, r.y + r.w}, s ? s->uv : Vector4{0, 0, 1, 1}, c, s ? s->texture : nullptr);
}

// One line of text centred in `box` (pixels).
void Label(DrawList2D& list, std::string_view text, Vector4 box, float pixels, Color c) {
  Font* font = Font::Default(true);
  if (!font) return;
  // Shared by all calls, so Label must stay on one thread.
  static TextLayoutResult lay;
  TextLayoutSettings st;
  st.font = font;
  st.fontSize = pixels;
  st.alignment = TextAnchor::MiddleCenter;
  st.extents = {box.z, box.w};
  TextLayout::Layout(text, st, lay);
  const int bucket = Font::PixelBucket(pixels);
  // Glyphs come at the bucket's size and are scaled to the requested one: 34 px text from a 40 px
  // bucket would use k = 0.85.
  const float k = pixels / static_cast<float>(bucket);
  const Texture2D* tex = font->Atlas(bucket);
  for (const PlacedGlyph& g : lay.glyphs) {
    AtlasGlyph ag = font->Glyph(g.glyph, bucket);
    if (ag.width == 0) continue;
    tex = font->Atlas(bucket);
    Vector2 p0{box.x + g.x + ag.offsetX * k, box.y + g.y + ag.offsetY * k};
    Vector2 p1{p0.x + static_cast<float>(ag.width) * k, p0.y + static_cast<float>(ag.height) * k};
    const float iw = 1.0f / static_cast<float>(tex->width), ih = 1.0f / static_cast<float>(tex->height);
    list.AddQuad(p0, p1, {ag.x * iw, ag.y * ih, (ag.x + ag.width) * iw, (ag.y + ag.height) * ih}, c, tex);
  }
}
}  // namespace

// On a 540 x 960 screen this gives a 432 x 432 card at (54, 264).
Vector4 AdOverlayView::cardRect() const {
  Vector2 s = Input::screenSize();
  float w = s.x * 0.8f, h = s.y * 0.45f;
  return {(s.x - w) * 0.5f, (s.y - h) * 0.5f, w, h};
}

// The button is a tenth of the width but at least 48 px, with a margin of 0.3 d to the top and
// right edges. At 540 px wide, d is 54 and the margin 16.2.
Vector4 AdOverlayView::closeRect() const {
  Vector2 s = Input::screenSize();
  float d = std::max(48.0f, s.x * 0.1f);
  return {s.x - d * 1.3f, s.y - d * 1.3f, d, d};
}

void AdOverlayView::OnFrameStart() {
  const AdOverlayState* ad = AdOverlay::current();
  if (!ad) return;
  for (const InputEvent& e : Input::frameEvents()) {
    if (e.kind != InputEvent::Kind::PointerUp) continue;
    if (ad->closable && Inside(closeRect(), e.position))
      AdOverlay::Close();
    else if (Inside(cardRect(), e.position))
      AdOverlay::Click();
    // Close can end the ad, and its closed hook may begin another, so the remaining events must be
    // judged against the fresh state.
    ad = AdOverlay::current();
    if (!ad) return;
  }
}

void AdOverlayView::OnRender() {
  const AdOverlayState* ad = AdOverlay::current();
  if (!ad) return;
  DrawList2D& list = FrameDrawList2D();
  Vector2 s = Input::screenSize();
  Quad(list, {0, 0, s.x, s.y}, "pixel", Color(0.05f, 0.06f, 0.09f, 0.94f));
  Vector4 card = cardRect();
  Quad(list, card, "panel", Color::Hex(0xFF9F0A));
  // Font sizes are given for a screen 960 px high, so 34 becomes 68 at 1920.
  const float u = s.y / 960.0f;
  Label(list, ad->rewarded ? "Rewarded video" : "Advertisement", {card.x, card.y + card.w * 0.62f, card.z, card.w * 0.3f},
        34 * u, Color::white());
  std::string line;
  if (ad->rewardEarned)
    line = "Reward earned";
  else if (!ad->closable)
    line = "Ends in " + std::to_string(static_cast<int>(std::ceil(ad->secondsLeft))) + " s";
  else
    line = "Thanks for watching";
  Label(list, line, {card.x, card.y + card.w * 0.25f, card.z, card.w * 0.3f}, 26 * u, Color::white());
  if (ad->closable) {
    Vector4 c = closeRect();
    Quad(list, c, "circle", Color::Hex(0x8E8E93));
    Quad(list, {c.x + c.z * 0.22f, c.y + c.w * 0.22f, c.z * 0.56f, c.w * 0.56f}, "icon_close", Color::white());
  }
}

}  // namespace fl
