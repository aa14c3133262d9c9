#include "engine/ui/SpriteAtlas.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/core/Log.h"

#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_rect_pack.h>
#pragma GCC diagnostic pop

namespace fl {

namespace {

using V2 = Vector2;

// Signed distances in sprite pixels: negative inside, positive outside.
float Length(V2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
float Circle(V2 p, V2 c, float r) { return Length(p - c) - r; }
float Ring(V2 p, V2 c, float r, float thickness) { return std::fabs(Length(p - c) - r) - thickness * 0.5f; }
float Box(V2 p, V2 c, V2 half, float radius) {
  V2 q{std::fabs(p.x - c.x) - (half.x - radius), std::fabs(p.y - c.y) - (half.y - radius)};
  V2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
  return Length(outside) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}
float Segment(V2 p, V2 a, V2 b, float r) {
  V2 pa = p - a, ba = b - a;
  float h = std::clamp(Vector2::Dot(pa, ba) / Vector2::Dot(ba, ba), 0.0f, 1.0f);
  return Length(pa - ba * h) - r;
}
// Exact distance to a simple polygon (convex or not).
float Polygon(V2 p, std::initializer_list<V2> pts) {
  const V2* v = pts.begin();
  const int n = static_cast<int>(pts.size());
  float d = Vector2::Dot(p - v[0], p - v[0]);
  float s = 1.0f;
  for (int i = 0, j = n - 1; i < n; j = i, ++i) {
    V2 e = v[j] - v[i], w = p - v[i];
    V2 b = w - e * std::clamp(Vector2::Dot(w, e) / Vector2::Dot(e, e), 0.0f, 1.0f);
    d = std::min(d, Vector2::Dot(b, b));
    bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}
float Union(float a, float b) { return std::min(a, b); }
float Intersect(float a, float b) { return std::max(a, b); }
float Subtract(float a, float b) { return std::max(a, -b); }
V2 Polar(V2 c, float radius, float degrees) {
  float r = degrees * Mathf::Deg2Rad;
  return {c.x + radius * std::cos(r), c.y + radius * std::sin(r)};
}
float Smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}
V2 RotateAbout(V2 p, V2 c, float degrees) {
  float r = degrees * Mathf::Deg2Rad, cs = std::cos(r), sn = std::sin(r);
  V2 d = p - c;
  return {c.x + d.x * cs - d.y * sn, c.y + d.x * sn + d.y * cs};
}

// A sprite being drawn: premultiplied RGBA floats, row 0 at the bottom.
struct Paper {
  int w, h;
  std::vector<float> px;
  Paper(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_ * h_ * 4), 0.0f) {}

  // Composites `colour` over the paper where the shape is; edges are anti-aliased
  // over one pixel, or faded over `soft` pixels on each side of the outline.
  void Paint(Color colour, const std::function<float(V2)>& sdf, float soft = 0.0f,
             const std::function<Color(V2)>& shade = nullptr) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        V2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
        float d = sdf(p);
        float cov = soft > 0 ? 1.0f - Smooth((d + soft) / (2 * soft)) : std::clamp(0.5f - d, 0.0f, 1.0f);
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
};

struct SpriteDef {
  int w, h;
  Vector4 border;  // left, bottom, right, top pixels
  std::function<void(Paper&)> draw;
};

const Color kWhite = Color::white();

void Speaker(Paper& p) {
  p.Paint(kWhite, [](V2 q) {
    return Union(Box(q, {25, 48}, {8, 10}, 2), Polygon(q, {{30, 38}, {30, 58}, {50, 74}, {50, 22}}));
  });
}

void Note(Paper& p, float cut) {
  p.Paint(kWhite, [cut](V2 q) {
    float d = Union(Circle(q, {30, 24}, 10), Circle(q, {66, 30}, 10));
    d = Union(d, Box(q, {36.5f, 50}, {3.5f, 26}, 0));
    d = Union(d, Box(q, {72.5f, 56}, {3.5f, 26}, 0));
    d = Union(d, Polygon(q, {{33, 66}, {33, 78}, {76, 86}, {76, 74}}));
    if (cut > 0) d = Subtract(d, Segment(q, {16, 82}, {82, 14}, cut));
    return d;
  });
}

SpriteDef Def(std::string_view name) {
  const V2 c48{48, 48};
  if (name == "pixel") return {4, 4, {}, [](Paper& p) { p.Paint(kWhite, [](V2) { return -10.0f; }); }};
  if (name == "panel")
    return {72, 72, {28, 28, 28, 28}, [](Paper& p) {
              p.Paint(kWhite, [](V2 q) { return Box(q, {36, 36}, {36, 36}, 24); });
            }};
  if (name == "panel_shadow")
    return {128, 128, {60, 60, 60, 60}, [](Paper& p) {
              p.Paint(
                  kWhite,
                  [](V2 q) {
                    return Box(q, {64, 64}, {40, 40}, 24);
                  },
                  20.0f);
            }};
  if (name == "circle")
    return {128, 128, {}, [](Paper& p) { p.Paint(kWhite, [](V2 q) { return Circle(q, {64, 64}, 63.5f); }); }};
  if (name == "ring")
    return {128, 128, {}, [](Paper& p) { p.Paint(kWhite, [](V2 q) { return Ring(q, {64, 64}, 58.5f, 10); }); }};
  if (name == "pill")
    return {128, 72, {36, 36, 36, 36}, [](Paper& p) {
              p.Paint(kWhite, [](V2 q) { return Box(q, {64, 36}, {64, 36}, 36); });
            }};
  if (name == "badge")
    return {64, 64, {}, [](Paper& p) {
              p.Paint(kWhite, [](V2 q) { return Circle(q, {32, 32}, 31.5f); });
              p.Paint(Color::Hex(0xE5483B), [](V2 q) { return Circle(q, {32, 32}, 26); });
            }};
  if (name == "progress_bg")
    return {72, 36, {18, 18, 18, 18}, [](Paper& p) {
              p.Paint(kWhite, [](V2 q) { return Box(q, {36, 18}, {36, 18}, 18); });
            }};
  if (name == "progress_fill")
    return {72, 36, {18, 18, 18, 18}, [](Paper& p) {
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
  if (name == "coin_silver" || name == "coin_gold") {
    const bool gold = name == "coin_gold";
    Color face = Color::Hex(gold ? 0xF5C542 : 0xC9CFD6), rim = Color::Hex(gold ? 0xFFE38A : 0xF2F4F7);
    return {
        128, 128, {}, [face, rim](Paper& p) {
          p.Paint(rim, [](V2 q) { return Circle(q, {64, 64}, 63.5f); });
          p.Paint(face, [](V2 q) { return Circle(q, {64, 64}, 52); });
          Color emboss = face * 0.86f;
          emboss.a = 1;
          p.Paint(emboss, [](V2 q) { return Ring(q, {64, 64}, 43, 3.5f); });
          p.Paint(emboss, [](V2 q) {
            return Polygon(
                q,
                {{64, 92}, {71, 73}, {91, 73}, {75, 61}, {81, 41}, {64, 53}, {47, 41}, {53, 61}, {37, 73}, {57, 73}});
          });
        }};
  }
  if (name == "icon_play")
    return {96, 96, {}, [](Paper& p) {
              p.Paint(kWhite, [](V2 q) { return Polygon(q, {{34, 24}, {34, 72}, {74, 48}}) - 3; });
            }};
  if (name == "icon_pause")
    return {96, 96, {}, [](Paper& p) {
              p.Paint(kWhite, [](V2 q) { return Union(Box(q, {36, 48}, {7, 24}, 3), Box(q, {60, 48}, {7, 24}, 3)); });
            }};
  if (name == "icon_home")
    return {96, 96, {}, [](Paper& p) {
              p.Paint(kWhite, [](V2 q) {
                float d = Union(Polygon(q, {{14, 50}, {48, 80}, {82, 50}}) - 2, Box(q, {48, 32}, {22, 18}, 2));
                return Subtract(d, Box(q, {48, 20}, {7, 11}, 2));
              });
            }};
  if (name == "icon_retry")
    return {96, 96, {}, [c48](Paper& p) {
              p.Paint(kWhite, [c48](V2 q) {
                const float r = 26;
                // The circle open between 60 and 110 degrees, the arrow head at the 110 end.
                float gap = Polygon(q, {c48, Polar(c48, 80, 60), Polar(c48, 80, 85), Polar(c48, 80, 110)});
                float arc = Subtract(Ring(q, c48, r, 10), gap);
                V2 tip = Polar(c48, r, 110);
                V2 out{std::cos(110 * Mathf::Deg2Rad), std::sin(110 * Mathf::Deg2Rad)};
                V2 along{out.y, -out.x};
                float head = Polygon(q, {tip + out * 13, tip + along * 17, tip - out * 13});
                return Union(arc, head);
              });
            }};
  if (name == "icon_settings")
    return {96, 96, {}, [c48](Paper& p) {
              p.Paint(kWhite, [c48](V2 q) {
                float d = Circle(q, c48, 28);
                for (int k = 0; k < 8; ++k) {
                  V2 r = RotateAbout(q, c48, -45.0f * static_cast<float>(k));
                  d = Union(d, Box(r, {48, 80}, {7, 9}, 2));
                }
                return Subtract(d, Circle(q, c48, 11));
              });
            }};
  if (name == "icon_sound_on")
    return {96, 96, {}, [](Paper& p) {
              Speaker(p);
              p.Paint(kWhite, [](V2 q) {
                V2 c{50, 48};
                float wedge = Polygon(q, {c, Polar(c, 60, -50), Polar(c, 60, 50)});
                return Intersect(Union(Ring(q, c, 14, 6), Ring(q, c, 27, 6)), Intersect(wedge, 56 - q.x));
              });
            }};
  if (name == "icon_sound_off")
    return {96, 96, {}, [](Paper& p) {
              Speaker(p);
              p.Paint(kWhite, [](V2 q) {
                return Union(Segment(q, {60, 38}, {80, 58}, 3.5f), Segment(q, {60, 58}, {80, 38}, 3.5f));
              });
            }};
  if (name == "icon_music_on") return {96, 96, {}, [](Paper& p) { Note(p, 0); }};
  if (name == "icon_music_off")
    return {96, 96, {}, [](Paper& p) {
              Note(p, 8);
              p.Paint(kWhite, [](V2 q) { return Segment(q, {16, 82}, {82, 14}, 3.5f); });
            }};
  if (name == "icon_close")
    return {96, 96, {}, [](Paper& p) {
              p.Paint(kWhite, [](V2 q) {
                return Union(Segment(q, {26, 26}, {70, 70}, 7), Segment(q, {26, 70}, {70, 26}, 7));
              });
            }};
  if (name == "icon_star")
    return {96, 96, {}, [](Paper& p) {
              p.Paint(kWhite, [](V2 q) {
                V2 c{48, 46};
                V2 v[10];
                for (int i = 0; i < 10; ++i)
                  v[i] = Polar(c, i % 2 ? 17.0f : 40.0f, 90.0f + 36.0f * static_cast<float>(i));
                return Polygon(q, {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]}) - 1.5f;
              });
            }};
  if (name == "icon_shield")
    return {96, 96, {}, [](Paper& p) {
              p.Paint(kWhite, [](V2 q) {
                return Polygon(q, {{22, 76}, {48, 85}, {74, 76}, {74, 48}, {48, 12}, {22, 48}}) - 2;
              });
            }};
  if (name == "icon_lock")
    return {96, 96, {}, [](Paper& p) {
              p.Paint(kWhite, [](V2 q) {
                float body = Box(q, {48, 34}, {26, 20}, 6);
                float shackle = Intersect(Ring(q, {48, 54}, 17, 8), 54 - q.y);
                float d = Union(body, shackle);
                return Subtract(Subtract(d, Circle(q, {48, 38}, 5)), Box(q, {48, 30}, {2.5f, 7}, 1));
              });
            }};
  if (name == "icon_arrow")
    return {96, 96, {}, [](Paper& p) {
              p.Paint(kWhite, [](V2 q) {
                return Union(Box(q, {36, 48}, {22, 8}, 2), Polygon(q, {{52, 22}, {52, 74}, {82, 48}}) - 1);
              });
            }};
  if (name == "icon_flag")
    return {96, 96, {}, [](Paper& p) {
              p.Paint(kWhite, [](V2 q) {
                float pole = Box(q, {23, 48}, {3.5f, 38}, 2);
                float cloth = Polygon(q, {{27, 50}, {27, 84}, {78, 80}, {64, 66}, {78, 52}});
                return Union(pole, cloth);
              });
            }};
  if (name == "icon_hand")
    return {96, 96, {}, [](Paper& p) {
              p.Paint(kWhite, [](V2 q) {
                float d = Segment(q, {46, 50}, {46, 84}, 8);
                d = Union(d, Box(q, {52, 30}, {20, 18}, 9));
                d = Union(d, Segment(q, {60, 44}, {60, 58}, 7));
                d = Union(d, Segment(q, {72, 40}, {72, 52}, 6));
                return Union(d, Segment(q, {34, 34}, {22, 50}, 6));
              });
            }};
  return {4, 4, {}, [](Paper&) {}};
}

struct Atlas {
  Texture2D texture;
  std::vector<Sprite> sprites;

  Atlas() {
    constexpr int kPad = 2;
    constexpr int kWidth = 1024;
    const size_t n = UISprites::kNames.size();
    std::vector<SpriteDef> defs;
    std::vector<stbrp_rect> rects(n);
    for (size_t i = 0; i < n; ++i) {
      defs.push_back(Def(UISprites::kNames[i]));
      rects[i].id = static_cast<int>(i);
      rects[i].w = defs[i].w + 2 * kPad;
      rects[i].h = defs[i].h + 2 * kPad;
    }
    std::vector<stbrp_node> nodes(kWidth);
    stbrp_context ctx;
    stbrp_init_target(&ctx, kWidth, 4096, nodes.data(), kWidth);
    stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(n));
    int used = 0;
    for (auto& r : rects) used = std::max(used, r.y + r.h);
    int height = 64;
    while (height < used) height *= 2;

    texture.name = "ui_sprites";
    texture.width = kWidth;
    texture.height = height;
    texture.filterLinear = true;
    // Clear texels are white, so filtering at shape edges never darkens a tint.
    texture.pixels.assign(static_cast<size_t>(kWidth * height * 4), 255);
    for (size_t i = 3; i < texture.pixels.size(); i += 4) texture.pixels[i] = 0;

    sprites.resize(n);
    for (size_t i = 0; i < n; ++i) {
      const SpriteDef& d = defs[i];
      Paper paper(d.w, d.h);
      d.draw(paper);
      const int ox = rects[i].x + kPad, oy = rects[i].y + kPad;
      for (int y = 0; y < d.h; ++y)
        for (int x = 0; x < d.w; ++x) {
          const float* s = &paper.px[static_cast<size_t>((y * d.w + x) * 4)];
          uint8_t* o = &texture.pixels[static_cast<size_t>(((oy + y) * kWidth + ox + x) * 4)];
          float a = s[3];
          if (a <= 1e-4f) continue;
          for (int k = 0; k < 3; ++k) o[k] = static_cast<uint8_t>(std::lround(std::clamp(s[k] / a, 0.0f, 1.0f) * 255));
          o[3] = static_cast<uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
        }
      Sprite& sp = sprites[i];
      sp.name = std::string(UISprites::kNames[i]);
      sp.texture = &texture;
      sp.size = {static_cast<float>(d.w), static_cast<float>(d.h)};
      sp.border = d.border;
      const float W = static_cast<float>(kWidth), H = static_cast<float>(height);
      if (sp.name == "pixel") {
        // The middle of the block, away from the clear edges.
        sp.uv = {(ox + 1.5f) / W, (oy + 1.5f) / H, (ox + 2.5f) / W, (oy + 2.5f) / H};
        sp.size = {1, 1};
      } else {
        sp.uv = {ox / W, oy / H, (ox + d.w) / W, (oy + d.h) / H};
      }
    }
  }
};

Atlas& TheAtlas() {
  static Atlas atlas;
  return atlas;
}

}  // namespace

const Sprite* UISprites::Get(std::string_view name) {
  Atlas& a = TheAtlas();
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return &a.sprites[i];
  Log::Warning("Unknown UI sprite: " + std::string(name));
  return nullptr;
}

const Texture2D& UISprites::Texture() { return TheAtlas().texture; }

const std::vector<Sprite>& UISprites::All() { return TheAtlas().sprites; }

}  // namespace fl
