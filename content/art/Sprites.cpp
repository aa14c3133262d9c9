/*
 * Draws the interface sprites as layers of colour, each given by a function that measures the
 * distance from a point to a shape, negative inside and positive outside. Union, Subtract and
 * Intersect combine such distances, and taking a constant off one makes the shape grow and rounds
 * its corners. Def pairs a name with a canvas size and a painter, and RegisterSprites collects one
 * for each entry of kSpriteNames and hands them to the atlas together. In the drawings y points
 * up.
 */
#include "content/art/Sprites.h"

#include <cmath>
#include <vector>

#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/SpriteShapes.h"

namespace fl::content {

namespace {

using namespace shapes;

const Color kWhite = Color::white();

void Speaker(SpritePaper& p) {
  p.Paint(kWhite, [](V2 q) {
    return Union(Box(q, {25, 48}, {8, 10}, 2), Polygon(q, {{30, 38}, {30, 58}, {50, 74}, {50, 22}}));
  });
}

// A cut above 0 carves a channel along the diagonal. icon_music_off asks for 8 and then draws a
// stroke of 3.5 along the same line, so a clear gap remains on both sides of the stroke.
void Note(SpritePaper& p, float cut) {
  p.Paint(kWhite, [cut](V2 q) {
    float d = Union(Circle(q, {30, 24}, 10), Circle(q, {66, 30}, 10));
    d = Union(d, Box(q, {36.5f, 50}, {3.5f, 26}, 0));
    d = Union(d, Box(q, {72.5f, 56}, {3.5f, 26}, 0));
    d = Union(d, Polygon(q, {{33, 66}, {33, 78}, {76, 86}, {76, 74}}));
    if (cut > 0) d = Subtract(d, Segment(q, {16, 82}, {82, 14}, cut));
    return d;
  });
}

// An unknown name falls through to an empty definition without any error, so a name added to
// kSpriteNames needs a branch here. The painters capture by value, as they may outlive this call.
SpriteDef Def(std::string_view name) {
  const V2 c48{48, 48};
  if (name == "badge")
    return {64, 64, {}, [](SpritePaper& p) {
              // Paint order matters: the red disc of radius 26 goes over the white one of 31.5 and
              // leaves a rim 5.5 wide.
              p.Paint(kWhite, [](V2 q) { return Circle(q, {32, 32}, 31.5f); });
              p.Paint(Color::Hex(0xE5483B), [](V2 q) { return Circle(q, {32, 32}, 26); });
            }};
  if (name == "coin_silver" || name == "coin_gold") {
    const bool gold = name == "coin_gold";
    Color face = Color::Hex(gold ? 0xF5C542 : 0xC9CFD6), rim = Color::Hex(gold ? 0xFFE38A : 0xF2F4F7);
    return {
        128, 128, {}, [face, rim](SpritePaper& p) {
          p.Paint(rim, [](V2 q) { return Circle(q, {64, 64}, 63.5f); });
          p.Paint(face, [](V2 q) { return Circle(q, {64, 64}, 52); });
          Color emboss = face * 0.86f;
          // The multiplication darkens alpha along with the colour, so it is set back to opaque.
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
    return {96, 96, {}, [](SpritePaper& p) {
              p.Paint(kWhite, [](V2 q) { return Polygon(q, {{34, 24}, {34, 72}, {74, 48}}) - 3; });
            }};
  if (name == "icon_pause")
    return {96, 96, {}, [](SpritePaper& p) {
              p.Paint(kWhite, [](V2 q) { return Union(Box(q, {36, 48}, {7, 24}, 3), Box(q, {60, 48}, {7, 24}, 3)); });
            }};
  if (name == "icon_home")
    return {96, 96, {}, [](SpritePaper& p) {
              p.Paint(kWhite, [](V2 q) {
                float d = Union(Polygon(q, {{14, 50}, {48, 80}, {82, 50}}) - 2, Box(q, {48, 32}, {22, 18}, 2));
                // The door reaches from y = 9 to 31 while the walls end at 14, so the cut opens
                // through the bottom edge.
                return Subtract(d, Box(q, {48, 20}, {7, 11}, 2));
              });
            }};
  if (name == "icon_retry")
    return {96, 96, {}, [c48](SpritePaper& p) {
              p.Paint(kWhite, [c48](V2 q) {
                const float r = 26;
                // The circle open between 60 and 110 degrees, the arrow head at the 110 end.
                float gap = Polygon(q, {c48, Polar(c48, 80, 60), Polar(c48, 80, 85), Polar(c48, 80, 110)});
                float arc = Subtract(Ring(q, c48, r, 10), gap);
                V2 tip = Polar(c48, r, 110);
                // out points from the centre to the arrow's tip position on the ring, and along is
                // out turned a quarter clockwise, so the head points into the gap, towards smaller
                // angles.
                V2 out{std::cos(110 * Mathf::Deg2Rad), std::sin(110 * Mathf::Deg2Rad)};
                V2 along{out.y, -out.x};
                float head = Polygon(q, {tip + out * 13, tip + along * 17, tip - out * 13});
                return Union(arc, head);
              });
            }};
  if (name == "icon_settings")
    return {96, 96, {}, [c48](SpritePaper& p) {
              p.Paint(kWhite, [c48](V2 q) {
                float d = Circle(q, c48, 28);
                for (int k = 0; k < 8; ++k) {
                  // Turning the sample point instead of the shape lets one box at the top serve as
                  // all eight teeth. It starts at y = 71, inside the disc that ends at 76, so no
                  // seam shows.
                  V2 r = RotateAbout(q, c48, -45.0f * static_cast<float>(k));
                  d = Union(d, Box(r, {48, 80}, {7, 9}, 2));
                }
                return Subtract(d, Circle(q, c48, 11));
              });
            }};
  if (name == "icon_sound_on")
    return {96, 96, {}, [](SpritePaper& p) {
              Speaker(p);
              p.Paint(kWhite, [](V2 q) {
                V2 c{50, 48};
                float wedge = Polygon(q, {c, Polar(c, 60, -50), Polar(c, 60, 50)});
                // The wedge limits both waves to 50 degrees either side. Its flat far edge lies
                // about 38.6 from c, beyond the outer wave, so it does not clip it. 56 - q.x is
                // negative to the right of x = 56, which keeps the waves off the speaker, whose
                // cone ends at 50.
                return Intersect(Union(Ring(q, c, 14, 6), Ring(q, c, 27, 6)), Intersect(wedge, 56 - q.x));
              });
            }};
  if (name == "icon_sound_off")
    return {96, 96, {}, [](SpritePaper& p) {
              Speaker(p);
              p.Paint(kWhite, [](V2 q) {
                return Union(Segment(q, {60, 38}, {80, 58}, 3.5f), Segment(q, {60, 58}, {80, 38}, 3.5f));
              });
            }};
  if (name == "icon_music_on") return {96, 96, {}, [](SpritePaper& p) { Note(p, 0); }};
  if (name == "icon_music_off")
    return {96, 96, {}, [](SpritePaper& p) {
              Note(p, 8);
              p.Paint(kWhite, [](V2 q) { return Segment(q, {16, 82}, {82, 14}, 3.5f); });
            }};
  if (name == "icon_star")
    return {96, 96, {}, [](SpritePaper& p) {
              p.Paint(kWhite, [](V2 q) {
                V2 c{48, 46};
                // Tips at radius 40 alternate with notches at 17, one every 36 degrees from 90, so
                // v[0] is the tip pointing straight up.
                V2 v[10];
                for (int i = 0; i < 10; ++i)
                  v[i] = Polar(c, i % 2 ? 17.0f : 40.0f, 90.0f + 36.0f * static_cast<float>(i));
                return Polygon(q, {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]}) - 1.5f;
              });
            }};
  if (name == "icon_shield")
    return {96, 96, {}, [](SpritePaper& p) {
              p.Paint(kWhite, [](V2 q) {
                return Polygon(q, {{22, 76}, {48, 85}, {74, 76}, {74, 48}, {48, 12}, {22, 48}}) - 2;
              });
            }};
  if (name == "icon_lock")
    return {96, 96, {}, [](SpritePaper& p) {
              p.Paint(kWhite, [](V2 q) {
                float body = Box(q, {48, 34}, {26, 20}, 6);
                // 54 - q.y keeps the upper half of the ring, and 54 is also the top of the body
                // (34 + 20), so the shackle ends where the body begins.
                float shackle = Intersect(Ring(q, {48, 54}, 17, 8), 54 - q.y);
                float d = Union(body, shackle);
                return Subtract(Subtract(d, Circle(q, {48, 38}, 5)), Box(q, {48, 30}, {2.5f, 7}, 1));
              });
            }};
  if (name == "icon_arrow")
    return {96, 96, {}, [](SpritePaper& p) {
              p.Paint(kWhite, [](V2 q) {
                return Union(Box(q, {36, 48}, {22, 8}, 2), Polygon(q, {{52, 22}, {52, 74}, {82, 48}}) - 1);
              });
            }};
  if (name == "icon_flag")
    return {96, 96, {}, [](SpritePaper& p) {
              p.Paint(kWhite, [](V2 q) {
                float pole = Box(q, {23, 48}, {3.5f, 38}, 2);
                float cloth = Polygon(q, {{27, 50}, {27, 84}, {78, 80}, {64, 66}, {78, 52}});
                return Union(pole, cloth);
              });
            }};
  if (name == "icon_hand")
    return {96, 96, {}, [](SpritePaper& p) {
              p.Paint(kWhite, [](V2 q) {
                float d = Segment(q, {46, 50}, {46, 84}, 8);
                d = Union(d, Box(q, {52, 30}, {20, 18}, 9));
                d = Union(d, Segment(q, {60, 44}, {60, 58}, 7));
                d = Union(d, Segment(q, {72, 40}, {72, 52}, 6));
                return Union(d, Segment(q, {34, 34}, {22, 50}, 6));
              });
            }};
  return {};
}

}  // namespace

void RegisterSprites() {
  static bool registered = false;
  if (registered) return;
  // Set before the work starts, so a repeated call returns at once and the sprites are added a
  // single time.
  registered = true;
  std::vector<SpriteDef> defs;
  for (std::string_view name : kSpriteNames) {
    SpriteDef d = Def(name);
    d.name = std::string(name);
    defs.push_back(std::move(d));
  }
  UISprites::Add(std::move(defs));
}

}  // namespace fl::content
