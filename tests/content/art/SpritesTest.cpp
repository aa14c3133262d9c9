// The game's own interface sprites, handed to the engine's atlas.
#include <gtest/gtest.h>

#include <cmath>

#include "content/art/Sprites.h"
#include "engine/core/Log.h"
#include "engine/ui/SpriteAtlas.h"

namespace fl::content {
namespace {

// `fx` and `fy` are fractions across the sprite's own rectangle: uv x and y are its first corner,
// z and w the opposite one. They must stay below 1, or the texel read lies past the rectangle.
// Ready() comes first because the size and pixels are read straight after it.
const uint8_t* TexelAt(const Sprite& s, float fx, float fy) {
  const Texture2D& t = *s.texture;
  t.Ready();
  int x = static_cast<int>((s.uv.x + (s.uv.z - s.uv.x) * fx) * static_cast<float>(t.width));
  int y = static_cast<int>((s.uv.y + (s.uv.w - s.uv.y) * fy) * static_cast<float>(t.height));
  return &t.pixels[static_cast<size_t>((y * t.width + x) * 4)];
}

// Texels of the sprite's rectangle that are fully covered.
int SolidTexels(const Sprite& s) {
  const Texture2D& t = *s.texture;
  t.Ready();
  // The fourth byte of each texel is its alpha, and 255 means fully covered, so soft edges do not
  // count.
  int n = 0;
  for (int y = static_cast<int>(s.uv.y * t.height); y < static_cast<int>(s.uv.w * t.height); ++y)
    for (int x = static_cast<int>(s.uv.x * t.width); x < static_cast<int>(s.uv.z * t.width); ++x)
      n += t.pixels[static_cast<size_t>((y * t.width + x) * 4 + 3)] == 255;
  return n;
}

TEST(GameSprites, EveryGameSpriteIsInTheAtlasOnceRegisteredAndRegisteringTwiceChangesNothing) {
  RegisterSprites();
  const uint32_t version = UISprites::Texture().version;
  // Capture starts after the first call, so the check hears the second call alone.
  Log::BeginCapture();
  RegisterSprites();
  EXPECT_FALSE(Log::CapturedContains("already in the atlas")) << "a second call adds nothing";
  Log::EndCapture();
  EXPECT_EQ(UISprites::Texture().version, version);
  for (std::string_view name : kSpriteNames) {
    const Sprite* s = UISprites::Get(name);
    ASSERT_NE(s, nullptr) << name;
    EXPECT_EQ(s->name, name);
    // At least a twentieth of the area must be solid: more than 819 texels for a sprite of 128 by
    // 128.
    EXPECT_GT(SolidTexels(*s), s->size.x * s->size.y * 0.05f) << name << " is drawn";
  }
  for (std::string_view name : UISprites::kBuiltIn) EXPECT_NE(UISprites::Get(name), nullptr) << name;
}

TEST(GameSprites, CoinsCarryTheirFaceColoursAndTheGearHasAHole) {
  RegisterSprites();
  auto rgb = [](std::string_view name) {
    // The sample lies right of the middle, 94 texels along in a sprite 128 wide.
    const uint8_t* p = TexelAt(*UISprites::Get(name), 0.5f + 30.0f / 128.0f, 0.5f);
    return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
  };
  Color g = rgb("coin_gold"), s = rgb("coin_silver");
  EXPECT_GT(g.r, g.b + 0.3f) << "gold is yellow";
  EXPECT_LT(std::fabs(s.r - s.b), 0.1f) << "silver is grey";
  EXPECT_EQ(TexelAt(*UISprites::Get("icon_settings"), 0.5f, 0.5f)[3], 0) << "the gear's hole";
  EXPECT_EQ(TexelAt(*UISprites::Get("icon_star"), 0.02f, 0.02f)[3], 0) << "clear outside the shape";
}

}  // namespace
}  // namespace fl::content
