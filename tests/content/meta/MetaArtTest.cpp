// Map pictures skip the pixels far from their shapes; they must come out the same
// as a paint of every pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "content/meta/MetaArt.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/SpriteShapes.h"

namespace fl::content {
namespace {

// Alpha bytes of a paint of every pixel with `sdf`.
std::vector<uint8_t> FullAlpha(int pixels, const std::function<float(Vector2)>& sdf) {
  // Builds the reference picture by calling `sdf` through one paint over the whole paper, with
  // none of the skipping that the map pictures do.
  SpritePaper paper(pixels, pixels);
  paper.Paint(Color::white(), sdf);
  std::vector<uint8_t> out;
  // Alpha is the fourth of four floats per pixel, so pixel 2 is read at index 11. It is clamped to
  // 0..1 and rounded to the nearest byte: 0.5 gives 127.5, which lround turns into 128. The tests
  // compare bytes exactly, so truncating here would show up as a difference.
  for (int i = 0; i < pixels * pixels; ++i)
    out.push_back(
        static_cast<uint8_t>(std::lround(std::clamp(paper.px[static_cast<size_t>(i * 4 + 3)], 0.0f, 1.0f) * 255)));
  return out;
}

std::vector<uint8_t> AlphaOf(const Sprite* s) {
  std::vector<uint8_t> out;
  const Texture2D& t = *s->texture;
  // Ready() has to come before the size and pixels are read, because the picture may still be
  // waiting to be painted.
  t.Ready();
  for (int i = 0; i < t.width * t.height; ++i) out.push_back(t.pixels[static_cast<size_t>(i * 4 + 3)]);
  return out;
}

// Turns points given as fractions of the picture into pixel positions: 0.5 in a picture of 64
// pixels becomes 32.
std::vector<Vector2> Scaled(const std::vector<Vector2>& poly, int pixels) {
  std::vector<Vector2> out;
  for (Vector2 v : poly) out.push_back(v * static_cast<float>(pixels));
  return out;
}

// Two neighbouring states and a sliver that touches the picture's edge.
const std::vector<std::vector<Vector2>> kStates = {
    {{0.1f, 0.1f}, {0.5f, 0.15f}, {0.45f, 0.6f}, {0.12f, 0.5f}},
    {{0.5f, 0.15f}, {0.9f, 0.2f}, {0.85f, 0.7f}, {0.45f, 0.6f}},
    {{0.0f, 0.9f}, {1.0f, 0.92f}, {1.0f, 1.0f}, {0.0f, 1.0f}},
};

TEST(MapPictures, ShapesArePaintedAsAPaintOfEveryPixel) {
  const int pixels = 64;
  for (size_t i = 0; i < kStates.size(); ++i) {
    SCOPED_TRACE(i);
    const std::vector<Vector2> pts = Scaled(kStates[i], pixels);
    // The sprite takes the points as fractions, while the reference below measures against the
    // scaled `pts`; both must describe the same shape.
    const Sprite* s = meta_art::ShapeSprite("test state " + std::to_string(i), kStates[i], pixels);
    ASSERT_NE(s, nullptr);
    // This has to be checked before AlphaOf, whose Ready() call draws the picture.
    EXPECT_TRUE(s->texture->paint) << "a picture is drawn when its pixels are first read";
    const std::vector<uint8_t> alpha = AlphaOf(s);
    EXPECT_EQ(alpha, FullAlpha(pixels, [&](Vector2 q) {
                return shapes::Polygon(q, pts.data(), static_cast<int>(pts.size()));
              }));
    // Two blank pictures would also be equal, so more than 20 fully opaque pixels are required.
    EXPECT_GT(std::count(alpha.begin(), alpha.end(), 255), 20);
  }
}

TEST(MapPictures, OutlinesArePaintedAsAPaintOfEveryPixel) {
  const int pixels = 64;
  for (float thickness : {1.0f, 3.0f, 6.5f}) {
    SCOPED_TRACE(thickness);
    std::vector<std::vector<Vector2>> scaled;
    for (const auto& st : kStates) scaled.push_back(Scaled(st, pixels));
    const Sprite* s = meta_art::OutlineSprite("test outline " + std::to_string(thickness), kStates, thickness, pixels);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(AlphaOf(s), FullAlpha(pixels, [&](Vector2 q) {
                // Starts far larger than the distances in a 64 pixel picture, so the first state
                // replaces it. Taking the absolute distance minus half the thickness gives a band
                // on both sides of an edge: at thickness 3, a point one pixel from the edge gets 1
                // - 1.5 = -0.5 and lies in the line. The minimum joins the bands of all states.
                float d = 1e6f;
                for (const auto& pts : scaled)
                  d = std::min(
                      d, std::fabs(shapes::Polygon(q, pts.data(), static_cast<int>(pts.size()))) - thickness * 0.5f);
                return d;
              }));
  }
}

}  // namespace
}  // namespace fl::content
