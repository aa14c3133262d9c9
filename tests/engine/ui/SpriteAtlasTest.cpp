/*
 * Tests the sprite atlas directly, without a canvas: lookup by name, packing, adding sprites late,
 * refused names, the drawn shapes and the moment of drawing. Most checks take a sprite from
 * UISprites, turn its uv rectangle back into texels and read their alpha. The atlas is shared by
 * the whole process, so tests that add sprites use names of their own and leave them behind.
 * Pixels may be read after Ready has run, which AlphaAt and ExpectPackedApart see to themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/SpriteAtlas.h"

namespace fl {
namespace {

uint8_t AlphaAt(const Sprite& s, float fx, float fy) {
  const Texture2D& t = *s.texture;
  t.Ready();
  int x = static_cast<int>((s.uv.x + (s.uv.z - s.uv.x) * fx) * static_cast<float>(t.width));
  int y = static_cast<int>((s.uv.y + (s.uv.w - s.uv.y) * fy) * static_cast<float>(t.height));
  return t.pixels[static_cast<size_t>((y * t.width + x) * 4 + 3)];
}

// Every sprite has its own rectangle of the one atlas texture.
void ExpectPackedApart(const std::vector<const Sprite*>& all) {
  const Texture2D& tex = UISprites::Texture();
  tex.Ready();
  // An ASSERT in a helper leaves the helper alone; the calling test carries on after it.
  ASSERT_EQ(tex.pixels.size(), static_cast<size_t>(tex.width * tex.height * 4));
  for (size_t i = 0; i < all.size(); ++i) {
    const Sprite* s = all[i];
    EXPECT_EQ(s->texture, &tex);
    EXPECT_TRUE(s->uv.x >= 0 && s->uv.z <= 1 && s->uv.y >= 0 && s->uv.w <= 1 && s->uv.x < s->uv.z && s->uv.y < s->uv.w);
    // Starting at i + 1 compares each pair once and no sprite with itself.
    for (size_t j = i + 1; j < all.size(); ++j) {
      const Vector4 &a = s->uv, &b = all[j]->uv;
      // Two rectangles are apart when one ends before the other begins on either axis. Touching
      // edges count as apart.
      bool apart = a.z <= b.x || b.z <= a.x || a.w <= b.y || b.w <= a.y;
      EXPECT_TRUE(apart) << s->name << " overlaps " << all[j]->name;
    }
  }
}

TEST(UISprites, EveryBuiltInSpriteIsInTheAtlasWithoutOverlap) {
  std::vector<const Sprite*> all;
  for (std::string_view name : UISprites::kBuiltIn) {
    const Sprite* s = UISprites::Get(name);
    ASSERT_NE(s, nullptr) << name;
    EXPECT_EQ(s->name, name);
    all.push_back(s);
  }
  ExpectPackedApart(all);
}

TEST(UISprites, SpritesAddedAfterTheAtlasWasDrawnJoinItAndEarlierPointersFollow) {
  const Sprite* circle = UISprites::Get("circle");
  const uint32_t version = UISprites::Texture().version;
  // Add refuses a name it already holds, so the test means something just while these names are
  // new to the process.
  ASSERT_FALSE(UISprites::Has("test_block_0"));
  std::vector<SpriteDef> defs(2);
  for (int i = 0; i < 2; ++i) {
    defs[i] = SpriteDef(300, 200, {}, [](SpritePaper& p) { p.Paint(Color::white(), [](Vector2) { return -10.0f; }); });
    defs[i].name = "test_block_" + std::to_string(i);
  }
  UISprites::Add(std::move(defs));

  EXPECT_EQ(UISprites::Get("circle"), circle) << "a sprite handed out earlier stays the same object";
  EXPECT_GT(UISprites::Texture().version, version) << "the renderer uploads the redrawn atlas";
  const Sprite* block = UISprites::Get("test_block_1");
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->size, Vector2(300, 200));
  EXPECT_EQ(AlphaAt(*block, 0.5f, 0.5f), 255);
  // The uv is read through the old pointer after the Add, so this follows the circle to wherever
  // it was moved.
  EXPECT_EQ(AlphaAt(*circle, 0.5f, 0.5f), 255) << "the old sprites are drawn again where their uv now points";
  ExpectPackedApart({circle, UISprites::Get("panel"), UISprites::Get("test_block_0"), block});
}

TEST(UISprites, ANameAlreadyInTheAtlasIsRefusedWithAWarning) {
  const Sprite* before = UISprites::Get("panel");
  // Copied by value, because the pointer leads to the live sprite and would show a changed size on
  // both sides of the comparison.
  const Vector2 size = before->size;
  Log::BeginCapture();
  std::vector<SpriteDef> defs(1);
  // The different size would give away a replacement, and a refused sprite needs no drawing
  // function.
  defs[0] = SpriteDef(10, 10, {}, nullptr);
  defs[0].name = "panel";
  UISprites::Add(std::move(defs));
  EXPECT_TRUE(Log::CapturedContains("\"panel\" is already in the atlas"));
  Log::EndCapture();
  EXPECT_EQ(UISprites::Get("panel")->size, size) << "the first drawing stays";
}

TEST(UISprites, UnknownNamesGiveNullAndAWarning) {
  Log::BeginCapture();
  EXPECT_EQ(UISprites::Get("icon_unicorn"), nullptr);
  EXPECT_TRUE(Log::CapturedContains("icon_unicorn"));
  Log::EndCapture();
}

TEST(UISprites, ShapesHaveSolidInsidesClearOutsidesAndSoftEdges) {
  const Sprite& circle = *UISprites::Get("circle");
  EXPECT_EQ(AlphaAt(circle, 0.5f, 0.5f), 255);
  EXPECT_EQ(AlphaAt(circle, 0.02f, 0.02f), 0);  // corner outside the disc
  // Anti-aliased: some texels along the rim are partly covered.
  const Texture2D& t = *circle.texture;
  int partial = 0;
  // The middle row crosses the rim twice, left and right, hence at least two partly covered
  // texels. The direct reads below rely on the AlphaAt calls above having made the texels ready.
  int y = static_cast<int>((circle.uv.y + circle.uv.w) / 2 * static_cast<float>(t.height));
  for (int x = static_cast<int>(circle.uv.x * t.width); x < static_cast<int>(circle.uv.z * t.width); ++x) {
    uint8_t a = t.pixels[static_cast<size_t>((y * t.width + x) * 4 + 3)];
    partial += a > 0 && a < 255;
  }
  EXPECT_GE(partial, 2);

  const Sprite& ring = *UISprites::Get("ring");
  EXPECT_EQ(AlphaAt(ring, 0.5f, 0.5f), 0);  // hollow
}

TEST(UISprites, StretchableSpritesHaveNineSliceBorders) {
  for (const char* name : {"panel", "panel_shadow", "pill", "progress_bg", "progress_fill"}) {
    const Sprite& s = *UISprites::Get(name);
    EXPECT_GT(s.border.x, 0) << name;
    // Left and right borders together may not exceed the width, nor bottom and top the height, or
    // the corner pieces would overlap.
    EXPECT_LE(s.border.x + s.border.z, s.size.x) << name;
    EXPECT_LE(s.border.y + s.border.w, s.size.y) << name;
  }
  // The panel's corner radius is 24 px: the border covers it.
  EXPECT_GE(UISprites::Get("panel")->border.x, 24);
  EXPECT_EQ(UISprites::Get("pixel")->size, Vector2(1, 1));
}


// Laying the atlas out does not draw it; the sprites are drawn when the texels are
// first read. A sprite drawn then must be texel for texel its drawing, and glyphs
// placed in between must stay.
TEST(UISprites, ASpriteDrawnOnFirstReadIsItsDrawingAndGlyphsPlacedBeforeStay) {
  // The first shape is a disc of radius 12 around (20, 15), negative inside; the second is a
  // half-transparent blue band left of x = 10. They overlap from x = 8, so blending is tested too.
  auto draw = [](SpritePaper& p) {
    p.Paint(Color(1.0f, 0.5f, 0.25f, 1.0f), [](Vector2 q) { return (q - Vector2{20, 15}).magnitude() - 12.0f; });
    p.Paint(Color(0.0f, 0.0f, 1.0f, 0.5f), [](Vector2 q) { return q.x - 10.0f; }, 3.0f);
  };
  SpriteDef def(40, 30, {}, draw);
  def.name = "test_late_disc";
  UISprites::Add({def});
  const Sprite* s = UISprites::Get("test_late_disc");
  ASSERT_NE(s, nullptr);
  const Texture2D& t = UISprites::Texture();
  ASSERT_TRUE(t.paint) << "laid out, not drawn yet";

  // A coverage of 200 is neither empty nor full, so it can't be mistaken for cleared or solid
  // texels later.
  const std::vector<uint8_t> coverage(6 * 5, 200);
  int gx = 0, gy = 0;
  ASSERT_TRUE(UISprites::PlaceGlyph(6, 5, 5, coverage.data(), gx, gy));
  // Taken after the glyph was placed, since placing one raises the version as well; the rise below
  // is then due to Ready.
  const uint32_t version = t.version;
  t.Ready();
  EXPECT_FALSE(t.paint);
  EXPECT_GT(t.version, version) << "the renderer uploads the drawn texels";

  // The same drawing on a separate paper is the reference for the atlas texels.
  SpritePaper want(40, 30);
  draw(want);
  // Rounded, because uv times size can come out just below the whole number and truncation would
  // shift the comparison by one texel.
  const int ox = static_cast<int>(std::lround(s->uv.x * t.width));
  const int oy = static_cast<int>(std::lround(s->uv.y * t.height));
  int painted = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const float* w = &want.px[static_cast<size_t>((y * 40 + x) * 4)];
      const uint8_t* got = &t.pixels[static_cast<size_t>(((oy + y) * t.width + ox + x) * 4)];
      const float a = w[3];
      ASSERT_EQ(got[3], a <= 1e-4f ? 0 : std::lround(std::clamp(a, 0.0f, 1.0f) * 255)) << x << "," << y;
      // Clear texels have no colour to compare, and the division by alpha below needs them out of
      // the way.
      if (a <= 1e-4f) continue;
      ++painted;
      // The paper's colours are multiplied by alpha, the atlas bytes are not: 0.5 blue at alpha
      // 0.5 becomes 1.0, stored as 255.
      for (int k = 0; k < 3; ++k)
        ASSERT_EQ(got[k], std::lround(std::clamp(w[k] / a, 0.0f, 1.0f) * 255)) << x << "," << y << " channel " << k;
    }
  // The disc alone covers about 3.14 * 12 * 12 = 452 texels, so a blank drawing can't pass.
  EXPECT_GT(painted, 400);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(t.pixels[static_cast<size_t>(((gy + y) * t.width + gx + x) * 4 + 3)], 200);
}

}  // namespace
}  // namespace fl
