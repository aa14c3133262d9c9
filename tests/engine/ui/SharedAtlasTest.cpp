/*
 * Checks that sprites and glyphs share one atlas texture, so a UI tree needs few draw commands,
 * and that glyph quads still point at ink after the atlas is laid out again. The UI tests build a
 * small canvas tree, call Build and compare the quads' uvs with the atlas pixels through
 * InkedQuadShare. The atlas belongs to the whole process: sprites and glyphs placed by one test
 * are still there for the next. The last test runs the atlas full and reports the outcome through
 * an exit code.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"

namespace fl::test {
namespace {

Text* MakeLabel(Component* parent, Vector2 pos, float size, const char* text, bool bold = false) {
  RectTransform* rt = RectTransform::Create("Label", parent->transform());
  rt->SetAnchoredPosition(pos);
  rt->SetSizeDelta({500, 150});
  Text* label = rt->gameObject()->AddComponent<Text>();
  label->text = text;
  label->fontSize = size;
  label->bold = bold;
  return label;
}

// Alpha of the atlas texel under a uv.
int AlphaAt(const Texture2D& t, Vector2 uv) {
  // Drawing of the atlas may still be pending; Ready carries it out, so it has to come before the
  // pixels are read.
  t.Ready();
  // Truncation picks the texel that holds the uv: 0.255 across 100 texels is 25.5, so texel 25. A
  // uv of exactly 1 would fall one past the edge, which is why the caller samples inside a quad.
  const int x = static_cast<int>(uv.x * static_cast<float>(t.width));
  const int y = static_cast<int>(uv.y * static_cast<float>(t.height));
  return t.pixels[static_cast<size_t>((y * t.width + x) * 4 + 3)];
}

// Ink under the middle of each glyph quad of the list (sampled across it), as a share of the quads.
float InkedQuadShare(const DrawList2D& list, const Texture2D& atlas) {
  int quads = 0, inked = 0;
  // Vertices come in fours, one group per quad, and the first and third are opposite corners,
  // enough to span its uv rectangle.
  for (size_t v = 0; v + 3 < list.vertices.size(); v += 4) {
    const Vector2 a = list.vertices[v].uv, c = list.vertices[v + 2].uv;
    int ink = 0;
    // Seven steps from 1/8 to 7/8 along both centre lines give 14 samples. One sample in the
    // middle would miss the hole of a letter such as "o".
    for (int i = 1; i < 8; ++i) {
      const float f = static_cast<float>(i) / 8.0f;
      ink = std::max(ink, AlphaAt(atlas, {a.x + (c.x - a.x) * f, a.y + (c.y - a.y) * 0.5f}));
      ink = std::max(ink, AlphaAt(atlas, {a.x + (c.x - a.x) * 0.5f, a.y + (c.y - a.y) * f}));
    }
    ++quads;
    inked += ink > 128;
  }
  // A list without quads gives 0, so the callers' lower bounds fail instead of passing on nothing.
  return quads ? static_cast<float>(inked) / static_cast<float>(quads) : 0.0f;
}

TEST_F(UiTest, AHudOfSpritesAndTextInThreeSizesIsOneDraw) {
  Canvas* hud = MakeCanvas();
  Image* bar = MakeImage(hud, {0, 800}, {1000, 160}, Color::Hex(0xFFFFFF, 0.9f));
  bar->sprite = UISprites::Get("panel");
  bar->type = ImageType::Sliced;
  MakeLabel(bar, {-300, 0}, 40, "Gold 120");
  Image* coin = MakeImage(hud, {-450, 800}, {80, 80}, Color::Hex(0xFFC107));
  coin->sprite = UISprites::Get("circle");
  MakeLabel(hud, {0, 300}, 90, "Level 3", true);
  MakeImage(hud, {0, -600}, {400, 120})->sprite = UISprites::Get("pill");
  MakeLabel(hud, {0, -600}, 28, "Fight");
  MakeImage(hud, {300, -300}, {10, 10});  // a plain rectangle
  // Another canvas on top draws from the same texture.
  Canvas* plain = MakeCanvas(1, "Overlay");
  // Sorting order 1 puts this canvas over the first, and its label must still join the same
  // command.
  MakeLabel(plain, {0, 0}, 40, "+10");

  DrawList2D& list = Build();
  ASSERT_EQ(list.commands.size(), 1u) << "sprites and glyphs of every size share one texture";
  EXPECT_EQ(list.commands[0].texture, &UISprites::Texture());
  // Six indices per quad: the four labels alone have 7 + 6 + 5 + 3 = 21 glyphs without spaces,
  // already more than 20.
  EXPECT_GT(list.commands[0].indexCount, 6u * 20);
  // The glyph quads point at ink, the sprite quads at the sprites.
  EXPECT_GT(InkedQuadShare(list, UISprites::Texture()), 0.9f);
}

TEST_F(UiTest, OnlyAMaskSplitsTheHudIntoMoreDraws) {
  Canvas* hud = MakeCanvas();
  MakeImage(hud, {0, 500}, {300, 100});
  RectTransform* area = MakeRect(hud, {0, 0}, {400, 400}, "Scroll");
  area->gameObject()->AddComponent<RectMask2D>();
  MakeLabel(area, {0, 0}, 40, "Inside");
  MakeImage(area, {0, -100}, {100, 100});
  MakeLabel(hud, {0, -500}, 60, "After");
  const DrawList2D& list = Build();
  ASSERT_EQ(list.commands.size(), 3u);  // before the mask, inside it, after it
  for (const auto& c : list.commands) EXPECT_EQ(c.texture, &UISprites::Texture());
  // A clip.z of 0 marks a command without a clip rectangle; the masked one in the middle has a
  // real extent.
  EXPECT_EQ(list.commands[0].clip.z, 0);
  EXPECT_GT(list.commands[1].clip.z, 0);
  EXPECT_EQ(list.commands[2].clip.z, 0);
}

TEST_F(UiTest, SpritesAddedAfterGlyphsRePlaceTheGlyphsAndTextStillShowsInk) {
  Text* label = MakeLabel(MakeCanvas(), {}, 70, "Rank up");
  const Sprite* circle = UISprites::Get("circle");
  // This first build places the glyphs, so the sprites added below really have something to
  // displace.
  ASSERT_GT(InkedQuadShare(Build(), UISprites::Texture()), 0.9f);
  const uint32_t epoch = UISprites::glyphEpoch();

  std::vector<SpriteDef> defs(1);
  // A distance of -10 everywhere means every texel is inside the shape, which makes a solid white
  // block.
  defs[0] = SpriteDef(900, 600, {}, [](SpritePaper& p) { p.Paint(Color::white(), [](Vector2) { return -10.0f; }); });
  defs[0].name = "test_wide_block";
  UISprites::Add(std::move(defs));
  EXPECT_GT(UISprites::glyphEpoch(), epoch) << "the glyph area starts over above the new sprites";

  const uint64_t builds = label->quadBuilds();
  const DrawList2D& list = Build();
  // The text did not change, so a higher count shows that the new epoch alone made the label build
  // its quads again.
  EXPECT_GT(label->quadBuilds(), builds);
  EXPECT_GT(InkedQuadShare(list, UISprites::Texture()), 0.9f);
  // No glyph overlaps the sprites.
  const Sprite* block = UISprites::Get("test_wide_block");
  // uv.w is a sprite's upper edge, so each glyph corner must lie on or above the higher of the
  // two. The circle pointer is older than the Add, yet its uv is the current one.
  for (const auto& v : list.vertices) EXPECT_GE(v.uv.y, std::max(block->uv.w, circle->uv.w));
}

// Fills the process-wide atlas with 200 x 200 blocks; exits 0 when it behaved.
[[noreturn]] void FillTheAtlasAndExit() {
  const Texture2D& atlas = UISprites::Texture();
  std::vector<uint8_t> block(200 * 200, 255);
  int firstX = -1, firstY = -1, x = 0, y = 0, placed = 0;
  Log::BeginCapture();
  while (UISprites::PlaceGlyph(200, 200, 200, block.data(), x, y)) {
    if (placed++ == 0) {
      firstX = x;
      firstY = y;
    }
    // Exit code 2 stops an atlas that never reports itself full from looping for ever.
    if (placed > 10000) std::_Exit(2);
  }
  // Asked before the capture ends, so that a second error line from this refusal would raise the
  // count above one.
  const bool againRefused = !UISprites::PlaceGlyph(200, 200, 200, block.data(), x, y);
  int errors = 0;
  for (const auto& l : Log::EndCapture())
    errors += l.level == LogLevel::Error && l.text.find("UI atlas full") != std::string::npos;
  // The alpha in the middle of the first block, 100 texels in from its corner, is looked up with
  // the place noted before the atlas grew.
  const bool kept = atlas.pixels[static_cast<size_t>(((firstY + 100) * atlas.width + firstX + 100) * 4 + 3)] == 255;
  const bool ok = placed > 100 && atlas.height == UISprites::kMaxHeight && errors == 1 && kept && againRefused;
  std::_Exit(ok ? 0 : 1);
}

TEST(UISprites, AFullAtlasRefusesGlyphsWithOneErrorAndKeepsWhatItHolds) {
  // Filled in a child process, so the other tests keep their atlas.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(FillTheAtlasAndExit(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace fl::test
