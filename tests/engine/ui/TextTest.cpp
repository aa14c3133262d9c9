/*
 * Tests text from the font file to the draw list: measuring and kerning, rasterising glyphs into
 * the shared atlas, decoding UTF-8, laying out lines, and the Text component that turns a layout
 * into quads. The Font and TextLayout tests call those classes directly; the UiTest cases build a
 * canvas and inspect the vertices Build returns. Expected values are mostly computed from the
 * font's own Measure, LineHeight and Ascent, so they don't depend on exact glyph shapes. The atlas
 * outlives each test, so glyphs that have to be new are picked to be rare in character or size.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"

namespace fl::test {
namespace {

Font& Regular() {
  Font* f = Font::Default();
  if (!f) ADD_FAILURE() << "DejaVu Sans is missing";
  return *f;
}

TEST(Font, MeasuresWidthHeightAndWrapping) {
  Font& f = Regular();
  Vector2 shortText = f.Measure("Fight", 40);
  Vector2 longText = f.Measure("Fight for the flag", 40);
  EXPECT_GT(shortText.x, 0);
  EXPECT_GT(longText.x, shortText.x);
  EXPECT_NEAR(shortText.y, f.LineHeight(40), 1e-3f);
  // Empty text has no height either, not the height of one line.
  EXPECT_EQ(f.Measure("", 40), Vector2(0, 0));

  // The limit leaves room for "Fight" but not for the whole sentence, so it has to wrap; no
  // resulting line may exceed it.
  Vector2 wrapped = f.Measure("Fight for the flag", 40, shortText.x * 1.5f);
  EXPECT_GT(wrapped.y, longText.y);
  EXPECT_LE(wrapped.x, shortText.x * 1.5f);
  EXPECT_NEAR(f.Measure("Fight\nfor", 40).y, 2 * f.LineHeight(40), 1e-3f);

  // Metrics scale with the size.
  EXPECT_NEAR(f.Measure("Fight", 80).x, 2 * shortText.x, 1e-2f);
}

TEST(Font, KerningPullsPairsTogether) {
  Font& f = Regular();
  for (const char* pair : {"AV", "To", "LT"}) {
    int a = f.GlyphIndex(static_cast<uint8_t>(pair[0])), b = f.GlyphIndex(static_cast<uint8_t>(pair[1]));
    float kern = f.Kerning(static_cast<uint8_t>(pair[0]), a, static_cast<uint8_t>(pair[1]), b, 100);
    EXPECT_LT(kern, 0) << pair;
    // The kerning is negative and is added once, between the two advances, so the pair measures
    // narrower than its glyphs side by side.
    EXPECT_NEAR(f.Measure(pair, 100).x, f.Advance(a, 100) + f.Advance(b, 100) + kern, 1e-3f) << pair;
  }
}

TEST(Font, MissingFileGivesNullAndOneClearError) {
  Log::BeginCapture();
  EXPECT_EQ(Font::Load("/nonexistent/NoSuchFont.ttf"), nullptr);
  // The second failure for the same path must stay silent, or a missing font would fill the log
  // each time it is asked for.
  EXPECT_EQ(Font::Load("/nonexistent/NoSuchFont.ttf"), nullptr);
  auto lines = Log::EndCapture();
  int errors = 0;
  for (const auto& l : lines)
    if (l.level == LogLevel::Error && l.text.find("/nonexistent/NoSuchFont.ttf") != std::string::npos) ++errors;
  EXPECT_EQ(errors, 1);
}

TEST(Font, GlyphAtlasRasterisesOnceAndBumpsItsVersion) {
  Font& f = Regular();
  // Glyphs are rasterised at a limited set of pixel sizes; 33 is rounded up to 36, so nearby sizes
  // share their texels.
  const int bucket = Font::PixelBucket(33);
  EXPECT_EQ(bucket, 36);
  const Texture2D* atlas = f.Atlas(bucket);
  // Glyphs are white texels in the sprites' RGBA atlas, their coverage in alpha.
  ASSERT_EQ(atlas, &UISprites::Texture());
  ASSERT_FALSE(atlas->singleChannel);
  EXPECT_EQ(atlas->pixels.size(), static_cast<size_t>(atlas->width * atlas->height * 4));

  int glyph = f.GlyphIndex(0x00C6);  // Æ: not drawn by any other test at this size
  uint32_t before = atlas->version;
  const AtlasGlyph g = f.Glyph(glyph, bucket);
  EXPECT_GT(atlas->version, before);
  // Stops here if the glyph came back empty, because the loops below would then have nothing to
  // count.
  ASSERT_GT(g.width, 2);
  int ink = 0;
  int notWhite = 0;
  for (int y = g.y; y < g.y + g.height; ++y)
    for (int x = g.x; x < g.x + g.width; ++x) {
      const uint8_t* t = &atlas->pixels[static_cast<size_t>((y * atlas->width + x) * 4)];
      ink += t[3] > 128;
      // Checked even where the coverage is 0: dark texels beside a glyph would bleed into its edge
      // when the texture is filtered.
      notWhite += t[0] != 255 || t[1] != 255 || t[2] != 255;
    }
  EXPECT_GT(ink, 20);
  EXPECT_EQ(notWhite, 0) << "a tinted glyph takes its colour from the vertex alone";
  // The padding row under the glyph stays clear.
  for (int x = g.x; x < g.x + g.width; ++x)
    EXPECT_EQ(atlas->pixels[static_cast<size_t>((g.y * atlas->width + x) * 4 + 3)], 0);

  uint32_t after = atlas->version;
  // Asking again finds the glyph already placed; an unchanged version means nothing has to be
  // uploaded.
  f.Glyph(glyph, bucket);
  EXPECT_EQ(atlas->version, after);
  // Every size and face draws from the same texture.
  EXPECT_EQ(f.Atlas(Font::PixelBucket(90)), atlas);
  ASSERT_NE(Font::Default(true), nullptr);
  EXPECT_EQ(Font::Default(true)->Atlas(bucket), atlas);
}

TEST(Font, AtlasGrowsUpwardsKeepingPlacedGlyphs) {
  Font& f = Regular();
  // Glyphs this large use up the free rows quickly, so the 52 letters below are enough to make the
  // atlas grow.
  const int bucket = 224;
  const Texture2D* atlas = f.Atlas(bucket);
  const AtlasGlyph first = f.Glyph(f.GlyphIndex('W'), bucket);
  // The alpha values are copied out, since growing changes the pixel buffer they come from.
  std::vector<uint8_t> firstTexels;
  for (int y = first.y; y < first.y + first.height; ++y)
    for (int x = first.x; x < first.x + first.width; ++x)
      firstTexels.push_back(atlas->pixels[static_cast<size_t>((y * atlas->width + x) * 4 + 3)]);
  int startHeight = atlas->height;
  uint32_t growth = Font::atlasGrowth();
  for (uint32_t cp = 'a'; cp <= 'z'; ++cp) f.Glyph(f.GlyphIndex(cp), bucket);
  for (uint32_t cp = 'A'; cp <= 'Z'; ++cp) f.Glyph(f.GlyphIndex(cp), bucket);
  EXPECT_GT(atlas->height, startHeight);
  EXPECT_GT(Font::atlasGrowth(), growth);
  // Same row by row order as the copy above. After a mismatch the index stops moving, which does
  // no harm because the result stays false.
  size_t i = 0;
  bool same = true;
  // Growth adds rows but moves nothing, so the x and y noted before it still address the glyph.
  for (int y = first.y; y < first.y + first.height; ++y)
    for (int x = first.x; x < first.x + first.width; ++x)
      same = same && atlas->pixels[static_cast<size_t>((y * atlas->width + x) * 4 + 3)] == firstTexels[i++];
  EXPECT_TRUE(same);
}

// Each broken sequence becomes one U+FFFD, however many bytes it had: the three surrogate bytes
// give one, not three. Literals such as "\xFF" "A" are split because A is a hex digit and would
// otherwise be read as part of the escape.
TEST(TextLayout, DecodesUtf8AndReplacesMalformedBytes) {
  struct Case {
    const char* in;
    std::vector<uint32_t> out;
  } cases[] = {
      {"A", {'A'}},
      {"\xC3\xA9", {0xE9}},             // é
      {"\xE2\x82\xAC", {0x20AC}},       // €
      {"\xF0\x9F\x98\x80", {0x1F600}},  // emoji
      {"\xFF"
       "A",
       {0xFFFD, 'A'}},         // not a lead byte
      {"\xE2\x82", {0xFFFD}},  // cut short
      {"\xE2\x82"
       "A",
       {0xFFFD, 'A'}},             // cut short, next character kept
      {"\xC0\xAF", {0xFFFD}},      // overlong
      {"\xED\xA0\x80", {0xFFFD}},  // surrogate
      {"", {}},
  };
  for (const Case& c : cases) {
    // A new vector for each case, so no code points are carried over from the one before.
    std::vector<uint32_t> got;
    TextLayout::DecodeUtf8(c.in, got);
    EXPECT_EQ(got, c.out) << c.in;
  }
}

TEST(TextLayout, AlignsLinesInTheBox) {
  Font& f = Regular();
  const float size = 40, boxW = 400, boxH = 200;
  // y runs upwards from the bottom of the box and a glyph's y is its baseline. With a line height
  // of 50 and an ascent of 40, the upper baseline would be 200 - 40 = 160, the middle one (200 +
  // 50) / 2 - 40 = 85 and the lower one 50 - 40 = 10.
  const float w = f.Measure("Hi", size).x, lh = f.LineHeight(size), asc = f.Ascent(size);
  struct Case {
    TextAnchor anchor;
    float x, baseline;
  } cases[] = {
      {TextAnchor::UpperLeft, 0, boxH - asc},
      {TextAnchor::UpperCenter, (boxW - w) / 2, boxH - asc},
      {TextAnchor::MiddleRight, boxW - w, (boxH + lh) / 2 - asc},
      {TextAnchor::LowerCenter, (boxW - w) / 2, lh - asc},
      {TextAnchor::LowerRight, boxW - w, lh - asc},
  };
  for (const Case& c : cases) {
    TextLayoutSettings s;
    s.font = &f;
    s.fontSize = size;
    s.alignment = c.anchor;
    s.extents = {boxW, boxH};
    TextLayoutResult r;
    TextLayout::Layout("Hi", s, r);
    ASSERT_EQ(r.glyphs.size(), 2u);
    EXPECT_NEAR(r.glyphs[0].x, c.x, 1e-3f) << static_cast<int>(c.anchor);
    EXPECT_NEAR(r.glyphs[0].y, c.baseline, 1e-3f) << static_cast<int>(c.anchor);
  }
}

TEST(TextLayout, WrapsWordsThenCharactersAndSpacesLines) {
  Font& f = Regular();
  TextLayoutSettings s;
  s.font = &f;
  s.fontSize = 40;
  s.wrap = true;
  // One unit more than "Capture the" needs, so rounding can't push "the" down while "flag" has no
  // room.
  s.extents = {f.Measure("Capture the", 40).x + 1, 1000};
  TextLayoutResult r;
  TextLayout::Layout("Capture the flag", s, r);
  ASSERT_EQ(r.lineCount, 2);
  // "Capture the " is 12 characters long, so index 12 is the "f"; the space stays with the first
  // line.
  EXPECT_EQ(r.lines[1].first, 12);  // "flag" moved down whole
  for (const auto& line : r.lines) EXPECT_LE(line.width, s.extents.x);
  EXPECT_NEAR(r.glyphs[0].y - r.glyphs.back().y, f.LineHeight(40), 1e-3f);

  // One word wider than the box is split between characters.
  s.extents.x = f.Measure("Cap", 40).x + 1;
  TextLayout::Layout("Capture", s, r);
  EXPECT_EQ(r.lineCount, 3);
  for (const auto& line : r.lines) EXPECT_LE(line.width, s.extents.x);
  // All seven letters are still there: splitting a word drops none and adds no hyphen.
  EXPECT_EQ(r.glyphs.size(), 7u);

  // Line spacing widens the gap between baselines.
  s.wrap = false;
  s.lineSpacing = 1.5f;
  TextLayout::Layout("a\nb", s, r);
  ASSERT_EQ(r.glyphs.size(), 2u);
  EXPECT_NEAR(r.glyphs[0].y - r.glyphs[1].y, 1.5f * f.LineHeight(40), 1e-3f);
  // The spacing factor applies to the step between lines, not to the first line: 1 + 1.5 = 2.5
  // line heights.
  EXPECT_NEAR(r.size.y, 2.5f * f.LineHeight(40), 1e-3f);
}

TEST(TextLayout, BestFitShrinksToTheLargestSizeThatFits) {
  Font& f = Regular();
  TextLayoutSettings s;
  s.font = &f;
  s.fontSize = 80;
  s.wrap = false;
  s.extents = {300, 100};
  TextLayoutResult r;
  TextLayout::Layout("Victory!", s, r);
  // Without best fit the requested size is kept and the overflow is just reported.
  EXPECT_FALSE(r.fits);
  EXPECT_EQ(r.fontSize, 80);

  s.bestFit = true;
  TextLayout::Layout("Victory!", s, r);
  EXPECT_TRUE(r.fits);
  EXPECT_LT(r.fontSize, 80);
  EXPECT_LE(r.size.x, 300);
  EXPECT_GT(f.Measure("Victory!", r.fontSize + 1).x, 300);  // one size up would not fit

  // Nothing fits: the minimum size is used.
  const float best = r.fontSize;
  // The minimum is now above the size that fitted, so the search has no valid answer and must not
  // go below its limit.
  s.bestFitMinSize = best + 2;
  TextLayout::Layout("Victory!", s, r);
  EXPECT_FALSE(r.fits);
  EXPECT_EQ(r.fontSize, best + 2);
}

TEST_F(UiTest, TextDrawsFromTheAtlasOfItsOnScreenSizeWithAnOutline) {
  Canvas* canvas = MakeCanvas();
  RectTransform* rt = MakeRect(canvas, {}, {800, 200});
  Text* label = rt->gameObject()->AddComponent<Text>();
  label->text = "Level 3";
  label->fontSize = 40;
  label->alignment = TextAnchor::MiddleCenter;

  DrawList2D& list = Build();
  // Kept as a number, since later builds are compared with it after the label has changed.
  const size_t plain = list.vertices.size();
  EXPECT_EQ(plain, 6u * 4);  // "Level3": the space is not drawn
  ASSERT_FALSE(list.commands.empty());
  // 40 canvas units at the half-scale screen are 20 pixels.
  EXPECT_EQ(list.commands[0].texture, Regular().Atlas(20));
  Rect bounds = rt->GetWorldRect();
  for (const auto& v : list.vertices) {
    EXPECT_TRUE(v.position.x > bounds.xMin() && v.position.x < bounds.xMax());
    EXPECT_TRUE(v.position.y > bounds.yMin() && v.position.y < bounds.yMax());
  }

  label->outline = true;
  // The text itself plus eight shifted copies for the outline: 24 * 9 = 216 vertices.
  EXPECT_EQ(Build().vertices.size(), plain * 9);
  // Outline copies come first, so the text is drawn over them.
  EXPECT_EQ(Build().vertices.front().color, label->outlineColor);
  EXPECT_EQ(Build().vertices.back().color, label->color);

  label->text = "";
  EXPECT_TRUE(Build().vertices.empty());
}

TEST_F(UiTest, TextPreferredSizeMatchesTheFont) {
  Text* label = MakeRect(MakeCanvas(), {}, {100, 100})->gameObject()->AddComponent<Text>();
  label->text = "Retry level";
  label->fontSize = 50;
  // The preferred size is in canvas units, so it equals the font's measure at size 50 although the
  // screen is half scale.
  EXPECT_NEAR(label->preferredWidth(), Regular().Measure("Retry level", 50).x, 1e-3f);
  // Half the width can't hold both words, so "Retry" and "level" take a line each.
  EXPECT_NEAR(label->preferredHeight(label->preferredWidth() / 2), 2 * Regular().LineHeight(50), 1e-3f);
  label->bold = true;
  EXPECT_EQ(label->resolvedFont(), Font::Default(true));
  EXPECT_GT(label->preferredWidth(), Regular().Measure("Retry level", 50).x);
}

TEST_F(UiTest, GlyphsAddedWhileBuildingDoNotLeaveStaleUvs) {
  // At this screen size a canvas unit is one pixel, so font size 300 really asks for the 300 pixel
  // bucket. The fixture's TearDown puts the usual size back.
  Input::SetScreenSize({1080, 1920});
  Canvas* canvas = MakeCanvas();
  // Drawn before the text: its uv were taken before the atlas grew.
  MakeImage(canvas, {0, 600}, {200, 200})->sprite = UISprites::Get("circle");
  RectTransform* rt = MakeRect(canvas, {}, {1000, 400});
  Text* label = rt->gameObject()->AddComponent<Text>();
  label->fontSize = 300;  // at the largest atlas size, which few other tests fill
  label->wrap = false;
  const Texture2D* atlas = Regular().Atlas(Font::PixelBucket(300));
  // One new glyph per build until a build makes the shared atlas grow.
  const char* letters = "QRSTUVXYZ0123456789ABCDEFGHIJKLMNOPabcdefghijklmnopqrstuvwxyz";
  std::vector<Vector2> first;
  bool grew = false;
  for (const char* c = letters; *c && !grew; ++c) {
    label->text += *c;
    const int heightBefore = atlas->height;
    // Cleared on each round, so that after the loop it holds the uvs of the very build in which
    // the atlas grew.
    first.clear();
    for (const auto& v : Build().vertices) first.push_back(v.uv);
    grew = atlas->height > heightBefore;
  }
  // Without growth the two builds would agree trivially.
  ASSERT_TRUE(grew);
  std::vector<Vector2> second;
  // Nothing changes before this build and the atlas has settled, so its uvs are the right ones. A
  // uv kept from before the growth would differ: texel row 100 is 0.1 at height 1000 but 0.05 at
  // height 2000.
  for (const auto& v : Build().vertices) second.push_back(v.uv);
  EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace fl::test
