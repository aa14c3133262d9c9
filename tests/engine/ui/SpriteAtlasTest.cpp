#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/SpriteAtlas.h"

namespace fl {
namespace {

uint8_t AlphaAt(const Sprite& s, float fx, float fy) {
  const Texture2D& t = *s.texture;
  int x = static_cast<int>((s.uv.x + (s.uv.z - s.uv.x) * fx) * static_cast<float>(t.width));
  int y = static_cast<int>((s.uv.y + (s.uv.w - s.uv.y) * fy) * static_cast<float>(t.height));
  return t.pixels[static_cast<size_t>((y * t.width + x) * 4 + 3)];
}

TEST(UISprites, EveryNamedSpriteIsInTheAtlasWithoutOverlap) {
  const Texture2D& tex = UISprites::Texture();
  ASSERT_EQ(tex.pixels.size(), static_cast<size_t>(tex.width * tex.height * 4));
  const auto& all = UISprites::All();
  ASSERT_EQ(all.size(), UISprites::kNames.size());
  for (size_t i = 0; i < all.size(); ++i) {
    const Sprite* s = UISprites::Get(UISprites::kNames[i]);
    ASSERT_NE(s, nullptr) << UISprites::kNames[i];
    EXPECT_EQ(s->name, UISprites::kNames[i]);
    EXPECT_EQ(s->texture, &tex);
    EXPECT_TRUE(s->uv.x >= 0 && s->uv.z <= 1 && s->uv.y >= 0 && s->uv.w <= 1 && s->uv.x < s->uv.z && s->uv.y < s->uv.w);
    for (size_t j = i + 1; j < all.size(); ++j) {
      const Vector4 &a = s->uv, &b = all[j].uv;
      bool apart = a.z <= b.x || b.z <= a.x || a.w <= b.y || b.w <= a.y;
      EXPECT_TRUE(apart) << s->name << " overlaps " << all[j].name;
    }
  }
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
  int y = static_cast<int>((circle.uv.y + circle.uv.w) / 2 * static_cast<float>(t.height));
  for (int x = static_cast<int>(circle.uv.x * t.width); x < static_cast<int>(circle.uv.z * t.width); ++x) {
    uint8_t a = t.pixels[static_cast<size_t>((y * t.width + x) * 4 + 3)];
    partial += a > 0 && a < 255;
  }
  EXPECT_GE(partial, 2);

  const Sprite& ring = *UISprites::Get("ring");
  EXPECT_EQ(AlphaAt(ring, 0.5f, 0.5f), 0);                              // hollow
  EXPECT_EQ(AlphaAt(*UISprites::Get("icon_settings"), 0.5f, 0.5f), 0);  // the gear's hole

  // Coins carry their face colour: gold is yellow, silver grey.
  const Sprite& gold = *UISprites::Get("coin_gold");
  const Texture2D& at = *gold.texture;
  auto rgb = [&](const Sprite& s) {
    int x = static_cast<int>((s.uv.x + s.uv.z) / 2 * static_cast<float>(at.width)) + 30;
    int yy = static_cast<int>((s.uv.y + s.uv.w) / 2 * static_cast<float>(at.height));
    const uint8_t* p = &at.pixels[static_cast<size_t>((yy * at.width + x) * 4)];
    return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
  };
  Color g = rgb(gold), s = rgb(*UISprites::Get("coin_silver"));
  EXPECT_GT(g.r, g.b + 0.3f);
  EXPECT_LT(std::fabs(s.r - s.b), 0.1f);
}

TEST(UISprites, StretchableSpritesHaveNineSliceBorders) {
  for (const char* name : {"panel", "panel_shadow", "pill", "progress_bg", "progress_fill"}) {
    const Sprite& s = *UISprites::Get(name);
    EXPECT_GT(s.border.x, 0) << name;
    EXPECT_LE(s.border.x + s.border.z, s.size.x) << name;
    EXPECT_LE(s.border.y + s.border.w, s.size.y) << name;
  }
  // The panel's corner radius is 24 px: the border covers it.
  EXPECT_GE(UISprites::Get("panel")->border.x, 24);
  EXPECT_EQ(UISprites::Get("pixel")->size, Vector2(1, 1));
}

}  // namespace
}  // namespace fl
