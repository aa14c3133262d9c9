/*
 * Paints the sprites of the meta screens from distance functions: badges, figures, polygons,
 * outlines and icons. Each public function makes a key from the picture's name, returns the stored
 * sprite if there is one, and otherwise gives Finish a size and a drawing closure. Finish creates
 * the sprite at once, while the closure runs only when the texture's paint function is called.
 * Sprites and textures stay in static storage, so the returned pointers can be kept while the
 * program runs.
 */
#include "content/meta/MetaArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <functional>
#include <map>

#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/SpriteShapes.h"

namespace fl::content::meta_art {

namespace {

using namespace shapes;

// Distances are negative inside a shape and positive outside. Throughout this code min therefore
// joins shapes, max keeps their overlap, and subtracting a number grows a shape by that many
// pixels.
float Polygon(V2 p, const std::vector<V2>& v) { return shapes::Polygon(p, v.data(), static_cast<int>(v.size())); }
// A five-pointed star around `c` with outer radius `r`, built once per shape
// (a paint asks for its distance at every pixel).
using StarPoints = std::array<V2, 10>;
StarPoints MakeStar(V2 c, float r) {
  StarPoints pts;
  for (int i = 0; i < 10; ++i) {
    // Points go round from the top: even ones are tips at the full radius, odd ones are notches at
    // 0.45 of it. Point 0 is at 90 degrees, straight above the centre, and point 1 at 126 degrees.
    float a = (90.0f + 36.0f * i) * Mathf::Deg2Rad;
    float rr = i % 2 ? r * 0.45f : r;
    pts[static_cast<size_t>(i)] = {c.x + rr * std::cos(a), c.y + rr * std::sin(a)};
  }
  return pts;
}
float Star(V2 p, const StarPoints& pts) { return shapes::Polygon(p, pts.data(), static_cast<int>(pts.size())); }

// A picture being drawn: straight RGBA floats, row 0 at the bottom.
using Paper = SpritePaper;

// The sprite points at the texture beside it, so a pair must not be copied or moved once Finish
// has linked the two.
struct Stored {
  Texture2D texture;
  Sprite sprite;
};

// Pictures live in a deque so their addresses never move.
std::deque<Stored>& Store() {
  static std::deque<Stored> store;
  return store;
}
std::map<std::string, const Sprite*>& ByKey() {
  static std::map<std::string, const Sprite*> byKey;
  return byKey;
}

// Stores a picture of w x h pixels under `key`. Its size is known at once; its
// pixels are allocated and painted by `draw` the first time they are read (a
// headless run never does).
const Sprite* Finish(const std::string& key, const std::string& name, int w, int h, std::function<void(Paper&)> draw) {
  Stored& s = Store().emplace_back();
  s.texture.name = "meta_" + key;
  s.texture.width = w;
  s.texture.height = h;
  // Painting may happen long after the caller has returned, so `draw` must own whatever it uses;
  // the callers capture by value or by move for this reason.
  s.texture.paint = [draw = std::move(draw)](Texture2D& t) {
    Paper paper(t.width, t.height);
    draw(paper);
    // Starts as opaque white. Pixels left unpainted get alpha 0 but keep white colour, so
    // smoothing across an edge does not pull in black.
    t.pixels.assign(static_cast<size_t>(t.width * t.height * 4), 255);
    for (int i = 0; i < paper.w * paper.h; ++i) {
      const float* p = &paper.px[static_cast<size_t>(i * 4)];
      uint8_t* o = &t.pixels[static_cast<size_t>(i * 4)];
      float a = p[3];
      o[3] = static_cast<uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
      // The paper's colour is divided by its alpha before it is stored: 0.3 at alpha 0.5 becomes
      // 0.6, byte 153. Almost transparent pixels are skipped to avoid dividing by a value near
      // zero.
      if (a > 1e-4f)
        for (int k = 0; k < 3; ++k) o[k] = static_cast<uint8_t>(std::lround(std::clamp(p[k] / a, 0.0f, 1.0f) * 255));
    }
    ++t.version;
  };
  s.sprite.name = name;
  s.sprite.texture = &s.texture;
  s.sprite.size = {static_cast<float>(w), static_cast<float>(h)};
  // From here on Cached finds the picture, even though it has not been painted yet.
  ByKey()[key] = &s.sprite;
  return &s.sprite;
}

const Sprite* Cached(const std::string& key) {
  auto it = ByKey().find(key);
  return it == ByKey().end() ? nullptr : it->second;
}

// Corners are fractions of `s`, with y pointing up: at 160 the flat top is at 147.2 and the tip at
// (80, 9.6). `s` is captured by value, so the returned function can outlive this call.
std::function<float(V2)> Shield(float s) {
  return [s](V2 p) {
    return Polygon(p, {{0.14f * s, 0.92f * s},
                       {0.86f * s, 0.92f * s},
                       {0.86f * s, 0.45f * s},
                       {0.5f * s, 0.06f * s},
                       {0.14f * s, 0.45f * s}});
  };
}

// The figure seen from the front in a 128 x 160 picture: legs, body, head and hat.
void Figure(Paper& p, Color body, Color skin, Color hat, int hatKind, bool outlineOnly) {
  auto legs = [](V2 q) { return std::min(Box(q, {52, 22}, {9, 22}, 4), Box(q, {76, 22}, {9, 22}, 4)); };
  auto torso = [](V2 q) { return Box(q, {64, 72}, {28, 34}, 14); };
  auto head = [](V2 q) { return Circle(q, {64, 118}, 18); };
  auto hatShape = [hatKind](V2 q) {
    switch (hatKind) {
      case 1:  // beret: a tilted flat disc
        return Box(q, {58, 134}, {22, 7}, 7);
      case 2:  // cap: crown and peak
        return std::min(Box(q, {64, 134}, {18, 8}, 6), Box(q, {76, 127}, {16, 3}, 3));
      case 3:  // bandana knot
        return std::min(Box(q, {64, 129}, {19, 5}, 3), Circle(q, {86, 126}, 5));
      // Any kind other than 1 to 3 ends up here. The max keeps the part of the circle above y =
      // 122: (64, 130) gives max(-14, -8) = -8, inside, while (64, 110) gives max(-10, 12) = 12,
      // outside.
      default:  // helmet dome
        return std::max(Circle(q, {64, 122}, 22), -(q.y - 122));
    }
  };
  if (outlineOnly) {
    // Joining the parts first gives one outline round the whole figure, with no lines where the
    // parts overlap.
    auto all = [&](V2 q) { return std::min({legs(q), torso(q), head(q), hatShape(q)}); };
    // A band 6 pixels wide lying just inside the edge: distances 0 and -6 both give 0, and -3 in
    // the middle gives -3. It is white whatever colours were passed.
    p.Paint(Color::white(), [&](V2 q) { return std::fabs(all(q) + 3) - 3; });
    return;
  }
  // Later parts cover earlier ones, so the order matters: the belt goes over the torso and the hat
  // over the head.
  p.Paint(Color(0.3f, 0.3f, 0.35f), legs);
  p.Paint(body, torso);
  p.Paint(Color(0.55f, 0.55f, 0.6f), [](V2 q) { return Box(q, {64, 56}, {28, 5}, 2); });
  p.Paint(skin, head);
  p.Paint(hat, hatShape);
}

}  // namespace

const Sprite* RankBadge(const std::string& name, Color color, int chevrons, int bars, int stars) {
  const std::string key = "rank_" + name;
  // The key holds the name only, so a name must stand for one design: a later call with other
  // colours or counts gets the first picture.
  if (const Sprite* s = Cached(key)) return s;
  return Finish(key, name, 160, 160, [color, chevrons, bars, stars](Paper& p) {
    const float S = 160;
    auto shield = Shield(S);
    // Sampling 4 pixels higher moves the shadow 4 pixels down. The white shield is then grown by
    // 5, which leaves a rim of that width round the coloured one.
    p.Paint(Color(0, 0, 0, 0.25f), [&](V2 q) { return shield(q + V2{0, 4}) - 2; });
    p.Paint(Color::white(), [&](V2 q) { return shield(q) - 5; });
    p.Paint(color, shield);
    const Color ink = Color::white();
    // `y` is a cursor moving down the shield: bars first, 17.6 pixels apart, then chevrons, 16
    // apart.
    float y = 0.68f * S;
    for (int i = 0; i < bars; ++i, y -= 0.11f * S)
      p.Paint(ink, [=](V2 q) { return Box(q, {0.5f * S, y}, {0.24f * S, 0.03f * S}, 2); });
    for (int i = 0; i < chevrons; ++i, y -= 0.1f * S) {
      const float cy = y;
      p.Paint(ink, [=](V2 q) {
        // Two strokes fall from the sides to a lower middle point, so the chevron points down.
        return std::min(Segment(q, {0.3f * S, cy}, {0.5f * S, cy - 0.09f * S}, 0.028f * S),
                        Segment(q, {0.7f * S, cy}, {0.5f * S, cy - 0.09f * S}, 0.028f * S));
      });
    }
    // Stars sit below the marks but not under 43.2, and at 88 when there are no marks. One bar and
    // two chevrons leave y at 59.2, so the stars go to 56.
    const float starY = (chevrons + bars) > 0 ? std::max(0.27f * S, y - 0.02f * S) : 0.55f * S;
    const float r = stars > 2 ? 0.085f * S : 0.11f * S;
    for (int i = 0; i < stars; ++i) {
      // Centres the row on the shield. Three stars have radius 13.6 and stand 31.28 apart, at x
      // 48.72, 80 and 111.28.
      const float x = 0.5f * S + (i - (stars - 1) * 0.5f) * (2.3f * r);
      p.Paint(Color::Hex(0xF5C542), [star = MakeStar({x, starY}, r)](V2 q) { return Star(q, star); });
    }
  });
}

const Sprite* SkinSilhouette(const std::string& name, SkinPicture kind, Color body, Color hat, int hatKind) {
  // The kind is part of the key, so one name can have a fill, a background and a border. Colours
  // and hat kind are not, and stay as first requested.
  const std::string key = "skin_" + name + "_" + std::to_string(static_cast<int>(kind));
  if (const Sprite* s = Cached(key)) return s;
  return Finish(key, name, 128, 160, [kind, body, hat, hatKind](Paper& p) {
    switch (kind) {
      case SkinPicture::Fill:
        Figure(p, body, Color::Hex(0xF2C6A0), hat, hatKind, false);
        break;
      case SkinPicture::Background: {
        // Body, skin and hat share one grey; the legs and belt keep the fixed greys set in Figure.
        const Color grey(0.62f, 0.62f, 0.66f);
        Figure(p, grey, grey, grey, hatKind, false);
        break;
      }
      case SkinPicture::Border:
        Figure(p, body, body, hat, hatKind, true);
        break;
    }
  });
}

namespace {

// A polygon's bounds grown by `margin` pixels: a point outside them is at least
// `margin` from the outline, so a shape whose edge is sharp paints nothing there.
struct Bounds {
  // Starts inside out so that the first point sets all four sides. With no points it stays that
  // way and contains nothing.
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  Bounds(const std::vector<V2>& pts, float margin) {
    for (const V2& v : pts) {
      x0 = std::min(x0, v.x);
      y0 = std::min(y0, v.y);
      x1 = std::max(x1, v.x);
      y1 = std::max(y1, v.y);
    }
    x0 -= margin;
    y0 -= margin;
    x1 += margin;
    y1 += margin;
  }
  bool Contains(V2 q) const { return q.x >= x0 && q.x <= x1 && q.y >= y0 && q.y <= y1; }
};

// Far enough outside every shape that the pixel stays unpainted.
constexpr float kOutside = 1e6f;

}  // namespace

const Sprite* ShapeSprite(const std::string& name, const std::vector<Vector2>& polygon, int pixels) {
  const std::string key = "shape_" + name;
  if (const Sprite* s = Cached(key)) return s;
  std::vector<V2> pts;
  // Points are fractions of the picture, scaled here to pixels: (0.5, 0.25) at 128 becomes (64,
  // 32), measured from the bottom left.
  for (const Vector2& v : polygon) pts.push_back({v.x * pixels, v.y * pixels});
  return Finish(key, name, pixels, pixels, [pts = std::move(pts)](Paper& p) {
    // One pixel of margin leaves room for the soft edge; beyond it the costlier polygon distance
    // is skipped.
    const Bounds near(pts, 1.0f);
    p.Paint(Color::white(), [&](V2 q) { return near.Contains(q) ? Polygon(q, pts) : kOutside; });
  });
}

const Sprite* OutlineSprite(const std::string& name, const std::vector<std::vector<Vector2>>& polygons, float thickness,
                            int pixels) {
  const std::string key = "outline_" + name;
  if (const Sprite* s = Cached(key)) return s;
  std::vector<std::vector<V2>> scaled;
  std::vector<Bounds> near;
  for (const auto& poly : polygons) {
    std::vector<V2> pts;
    for (const Vector2& v : poly) pts.push_back({v.x * pixels, v.y * pixels});
    // `thickness` is in pixels, unlike the points. The stroke is centred on the polygon's edge, so
    // a thickness of 6 reaches 3 outwards and the bounds grow by 4.
    near.emplace_back(pts, thickness * 0.5f + 1.0f);
    scaled.push_back(std::move(pts));
  }
  return Finish(key, name, pixels, pixels, [scaled = std::move(scaled), near = std::move(near), thickness](Paper& p) {
    // Outlines farther than a pixel beyond their half thickness cannot paint a pixel,
    // nor be the nearest one where another outline paints it.
    p.Paint(Color::white(), [&](V2 q) {
      // Keeps the nearest stroke. Where no bounds contain the pixel, or the list is empty, it
      // stays unpainted.
      float d = kOutside;
      for (size_t i = 0; i < scaled.size(); ++i)
        if (near[i].Contains(q)) d = std::min(d, std::fabs(Polygon(q, scaled[i])) - thickness * 0.5f);
      return d;
    });
  });
}

// The name selects the drawing when the picture is painted; a name not listed gives a plain disc.
const Sprite* Icon(const std::string& name) {
  const std::string key = "icon_" + name;
  if (const Sprite* s = Cached(key)) return s;
  return Finish(key, name, 96, 96, [name](Paper& p) {
    const Color w = Color::white();
    if (name == "vibration_on" || name == "vibration_off") {
      p.Paint(w, [](V2 q) { return std::fabs(Box(q, {48, 48}, {16, 28}, 6)) - 4; });
      p.Paint(w, [](V2 q) { return Box(q, {48, 26}, {4, 2}, 1); });
      // Two upright strokes on each side, at x 22 and 13 on the left and 74 and 83 on the right.
      for (int side = -1; side <= 1; side += 2)
        p.Paint(w, [side](V2 q) {
          return std::min(Segment(q, {48 + side * 26.0f, 36}, {48 + side * 26.0f, 60}, 3),
                          Segment(q, {48 + side * 35.0f, 42}, {48 + side * 35.0f, 54}, 3));
        });
      if (name == "vibration_off") p.Paint(w, [](V2 q) { return Segment(q, {14, 84}, {82, 12}, 5); });
    } else if (name == "privacy") {
      p.Paint(w, [](V2 q) { return Polygon(q, {{20, 78}, {76, 78}, {76, 46}, {48, 12}, {20, 46}}); });
    } else if (name == "rate") {
      p.Paint(w, [star = MakeStar({48, 48}, 38)](V2 q) { return Star(q, star); });
    } else if (name == "cup") {
      p.Paint(w, [](V2 q) {
        // The bowl is a circle cut off below y = 40, widened by a box and then cut off above 86.
        // The order matters: the last cut must come after the join to trim both.
        float cup = std::max(Circle(q, {48, 64}, 26), -(q.y - 40) + 0 * q.x);
        cup = std::min(cup, Box(q, {48, 62}, {26, 16}, 2));
        cup = std::max(cup, q.y - 86);
        float handles = std::min(std::fabs(Circle(q, {22, 66}, 10)) - 3, std::fabs(Circle(q, {74, 66}, 10)) - 3);
        return std::min({cup, handles, Box(q, {48, 30}, {5, 10}, 1), Box(q, {48, 16}, {18, 5}, 2)});
      });
    } else if (name == "shop") {
      p.Paint(w, [](V2 q) {
        // The lower half of the ring falls inside the body, so only its upper half shows, as a
        // handle.
        return std::min({Polygon(q, {{18, 62}, {78, 62}, {70, 18}, {26, 18}}), std::fabs(Circle(q, {48, 62}, 16)) - 4});
      });
    } else {
      p.Paint(w, [](V2 q) { return Circle(q, {48, 48}, 30); });
    }
  });
}

}  // namespace fl::content::meta_art
