#include "engine/ui/SpriteAtlas.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/SpriteShapes.h"

#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_rect_pack.h>
#pragma GCC diagnostic pop

namespace fl {

void SpritePaper::Paint(Color colour, const std::function<float(Vector2)>& sdf, float soft,
                        const std::function<Color(Vector2)>& shade) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Vector2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
      float d = sdf(p);
      float cov = soft > 0 ? 1.0f - shapes::Smooth((d + soft) / (2 * soft)) : std::clamp(0.5f - d, 0.0f, 1.0f);
      if (cov <= 0) continue;
      Color c = shade ? colour * shade(p) : colour;
      float a = c.a * cov;
      float* o = &px[static_cast<size_t>((y * w + x) * 4)];
      o[0] = c.r * a + o[0] * (1 - a);
      o[1] = c.g * a + o[1] * (1 - a);
      o[2] = c.b * a + o[2] * (1 - a);
      o[3] = a + o[3] * (1 - a);
    }
}

namespace {

using namespace shapes;

const Color kWhite = Color::white();

// The engine's own sprites, by name.
SpriteDef BuiltIn(std::string_view name) {
  if (name == "pixel") return {4, 4, {}, [](SpritePaper& p) { p.Paint(kWhite, [](V2) { return -10.0f; }); }};
  if (name == "panel")
    return {72, 72, {28, 28, 28, 28}, [](SpritePaper& p) {
              p.Paint(kWhite, [](V2 q) { return Box(q, {36, 36}, {36, 36}, 24); });
            }};

  if (name == "panel_shadow")
    return {128, 128, {60, 60, 60, 60}, [](SpritePaper& p) {
              p.Paint(
                  kWhite,
                  [](V2 q) {
                    return Box(q, {64, 64}, {40, 40}, 24);
                  },
                  20.0f);
            }};

  if (name == "circle")
    return {128, 128, {}, [](SpritePaper& p) { p.Paint(kWhite, [](V2 q) { return Circle(q, {64, 64}, 63.5f); }); }};

  if (name == "ring")
    return {128, 128, {}, [](SpritePaper& p) { p.Paint(kWhite, [](V2 q) { return Ring(q, {64, 64}, 58.5f, 10); }); }};

  if (name == "pill")
    return {128, 72, {36, 36, 36, 36}, [](SpritePaper& p) {
              p.Paint(kWhite, [](V2 q) { return Box(q, {64, 36}, {64, 36}, 36); });
            }};

  if (name == "progress_bg")
    return {72, 36, {18, 18, 18, 18}, [](SpritePaper& p) {
              p.Paint(kWhite, [](V2 q) { return Box(q, {36, 18}, {36, 18}, 18); });
            }};

  if (name == "progress_fill")
    return {72, 36, {18, 18, 18, 18}, [](SpritePaper& p) {
              // Lighter towards the top, so any tint reads as a rounded bar.
              p.Paint(
                  kWhite,
                  [](V2 q) {
                    return Box(q, {36, 18}, {36, 18}, 18);
                  },
                  0.0f,
                  [](V2 q) {
                    float t = 0.84f + 0.16f * Mathf::Clamp01(q.y / 36.0f);
                    return Color(t, t, t, 1);
                  });
            }};

  if (name == "icon_close")
    return {96, 96, {}, [](SpritePaper& p) {
              p.Paint(kWhite, [](V2 q) {
                return Union(Segment(q, {26, 26}, {70, 70}, 7), Segment(q, {26, 70}, {70, 26}, 7));
              });
            }};
  return {};
}

// Every sprite, packed into one texture, with the glyphs on shelves above them.
// Sprites live in a deque, so the pointers handed out stay valid when more are
// added and the atlas is drawn again.
struct Atlas {
  static constexpr int kWidth = UISprites::kWidth;
  Texture2D texture;
  std::vector<SpriteDef> defs;
  std::deque<Sprite> sprites;  // one per def, in the same order
  // Bottom-left texel of each def's block, in the same order.
  struct Placed {
    int x = 0, y = 0;
  };
  std::vector<Placed> placed;
  bool drawn = false;  // laid out (the texels are drawn by texture.Ready())

  // A row of glyphs: filled left to right, `height` texels tall.
  struct Shelf {
    int y = 0, height = 0, x = 0;
  };
  int glyphTop = 0;  // first texel row above the highest shelf (the sprites' top when empty)
  std::vector<Shelf> shelves;
  bool full = false;  // the size limit was hit (reported once per epoch)
  uint32_t epoch = 0;
  uint32_t layoutVersion = 0;

  Atlas() {
    texture.name = "ui_sprites";
    texture.filterLinear = true;
    for (std::string_view name : UISprites::kBuiltIn) {
      SpriteDef d = BuiltIn(name);
      d.name = std::string(name);
      defs.push_back(std::move(d));
    }
  }

  int Find(std::string_view name) const {
    for (size_t i = 0; i < defs.size(); ++i)
      if (defs[i].name == name) return static_cast<int>(i);
    return -1;
  }

  void Draw() {
    constexpr int kPad = 2;
    const size_t n = defs.size();
    std::vector<stbrp_rect> rects(n);
    for (size_t i = 0; i < n; ++i) {
      rects[i].id = static_cast<int>(i);
      rects[i].w = defs[i].width + 2 * kPad;
      rects[i].h = defs[i].height + 2 * kPad;
    }
    std::vector<stbrp_node> nodes(kWidth);
    stbrp_context ctx;
    stbrp_init_target(&ctx, kWidth, 4096, nodes.data(), kWidth);
    stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(n));
    int used = 0;
    for (auto& r : rects) used = std::max(used, r.y + r.h);
    int height = 64;
    while (height < used) height *= 2;

    texture.width = kWidth;
    texture.height = height;
    // Clear texels are white, so filtering at shape edges never darkens a tint
    // (and glyphs are white texels whose alpha is their coverage).
    texture.pixels.assign(static_cast<size_t>(kWidth * height * 4), 255);
    for (size_t i = 3; i < texture.pixels.size(); i += 4) texture.pixels[i] = 0;
    if (drawn) {
      ++texture.version;
      // The glyph area starts over above the new sprites.
      ++epoch;
      ++layoutVersion;
    }
    drawn = true;
    glyphTop = used;
    shelves.clear();
    full = false;

    while (sprites.size() < n) sprites.emplace_back();
    placed.assign(n, {});
    for (size_t i = 0; i < n; ++i) {
      const SpriteDef& d = defs[i];
      const int ox = rects[i].x + kPad, oy = rects[i].y + kPad;
      placed[i] = {ox, oy};
      Sprite& sp = sprites[i];
      sp.name = d.name;
      sp.texture = &texture;
      sp.size = {static_cast<float>(d.width), static_cast<float>(d.height)};
      sp.border = d.border;
      const float W = static_cast<float>(kWidth), H = static_cast<float>(height);
      if (sp.name == "pixel") {
        // The middle of the block, away from the clear edges.
        sp.uv = {(ox + 1.5f) / W, (oy + 1.5f) / H, (ox + 2.5f) / W, (oy + 2.5f) / H};
        sp.size = {1, 1};
      } else {
        sp.uv = {ox / W, oy / H, (ox + d.width) / W, (oy + d.height) / H};
      }
    }
    // Layout needs only sizes and uv; the sprites are drawn when the texels are
    // first read (a headless run never does).
    texture.paint = [this](Texture2D& t) { PaintSprites(t); };
  }

  // Draws every sprite into its placed block. Only the sprites' blocks are written,
  // so glyphs placed meanwhile (above them) stay.
  void PaintSprites(Texture2D& t) {
    for (size_t i = 0; i < placed.size() && i < defs.size(); ++i) {
      const SpriteDef& d = defs[i];
      SpritePaper paper(d.width, d.height);
      if (d.draw) d.draw(paper);
      const int ox = placed[i].x, oy = placed[i].y;
      for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x) {
          const float* s = &paper.px[static_cast<size_t>((y * d.width + x) * 4)];
          uint8_t* o = &t.pixels[static_cast<size_t>(((oy + y) * kWidth + ox + x) * 4)];
          float a = s[3];
          if (a <= 1e-4f) continue;
          for (int k = 0; k < 3; ++k) o[k] = static_cast<uint8_t>(std::lround(std::clamp(s[k] / a, 0.0f, 1.0f) * 255));
          o[3] = static_cast<uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
        }
    }
    ++t.version;
  }

  Atlas& Drawn() {
    if (!drawn) Draw();
    return *this;
  }

  // Doubles the texture's height until `rows` fit; the new rows are clear.
  bool GrowTo(int rows) {
    if (rows > UISprites::kMaxHeight) return false;
    int height = texture.height;
    while (height < rows) height *= 2;
    if (height == texture.height) return true;
    const size_t old = texture.pixels.size();
    texture.pixels.resize(static_cast<size_t>(kWidth * height * 4), 255);
    for (size_t i = old + 3; i < texture.pixels.size(); i += 4) texture.pixels[i] = 0;
    // Sprites keep their texels; their normalised uv follow the new height.
    const float k = static_cast<float>(texture.height) / static_cast<float>(height);
    for (Sprite& sp : sprites) {
      sp.uv.y *= k;
      sp.uv.w *= k;
    }
    texture.height = height;
    ++layoutVersion;
    return true;
  }

  bool PlaceGlyph(int w, int h, int rowHeight, const uint8_t* coverage, int& outX, int& outY) {
    if (w <= 0 || h <= 0 || w > kWidth) return false;
    Shelf* shelf = nullptr;
    for (Shelf& s : shelves)
      if (s.height >= h && s.height <= std::max(h, rowHeight) && s.x + w <= kWidth) {
        shelf = &s;
        break;
      }
    if (!shelf) {
      const int height = std::max(h, rowHeight);
      if (!GrowTo(glyphTop + height)) {
        if (!full)
          Log::Error("UI atlas full (" + std::to_string(kWidth) + " x " + std::to_string(UISprites::kMaxHeight) +
                     "): further glyphs are not drawn");
        full = true;
        return false;
      }
      shelves.push_back({glyphTop, height, 0});
      glyphTop += height;
      shelf = &shelves.back();
    }
    outX = shelf->x;
    outY = shelf->y;
    shelf->x += w;
    // Coverage rows come top-down; the texture stores them bottom-up.
    for (int r = 0; r < h; ++r) {
      const uint8_t* src = coverage + static_cast<size_t>(r * w);
      uint8_t* dst = &texture.pixels[static_cast<size_t>(((outY + h - 1 - r) * kWidth + outX) * 4)];
      for (int x = 0; x < w; ++x) dst[x * 4 + 3] = src[x];
    }
    ++texture.version;
    return true;
  }
};

Atlas& TheAtlas() {
  static Atlas atlas;
  return atlas;
}

}  // namespace

void UISprites::Add(std::vector<SpriteDef> defs) {
  Atlas& a = TheAtlas();
  bool added = false;
  for (SpriteDef& d : defs) {
    if (a.Find(d.name) >= 0) {
      Log::Warning("UI sprite \"" + d.name + "\" is already in the atlas; the new one is ignored");
      continue;
    }
    a.defs.push_back(std::move(d));
    added = true;
  }
  if (added && a.drawn) a.Draw();
}

bool UISprites::Has(std::string_view name) { return TheAtlas().Find(name) >= 0; }

const Sprite* UISprites::Get(std::string_view name) {
  Atlas& a = TheAtlas().Drawn();
  const int i = a.Find(name);
  if (i >= 0) return &a.sprites[static_cast<size_t>(i)];
  Log::Warning("Unknown UI sprite: " + std::string(name));
  return nullptr;
}

const Texture2D& UISprites::Texture() { return TheAtlas().Drawn().texture; }

bool UISprites::PlaceGlyph(int w, int h, int rowHeight, const uint8_t* coverage, int& x, int& y) {
  return TheAtlas().Drawn().PlaceGlyph(w, h, rowHeight, coverage, x, y);
}

uint32_t UISprites::glyphEpoch() { return TheAtlas().epoch; }

uint32_t UISprites::layoutVersion() { return TheAtlas().layoutVersion; }

}  // namespace fl
