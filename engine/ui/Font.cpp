#include "engine/ui/Font.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/TextLayout.h"

// Static, so another part of the program may carry its own copy of stb_truetype.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace fl {

namespace {

// Em pixel sizes that get their own atlas. Text is drawn from the smallest bucket
// at least as large as its on-screen size and scaled down a little.
constexpr std::array<int, 27> kBuckets = {8,  10, 12, 14, 16, 18, 20,  22,  24,  28,  32,  36,  40, 44,
                                          48, 56, 64, 72, 80, 96, 112, 128, 144, 160, 192, 224, 256};
constexpr int16_t kKernUnknown = INT16_MIN;

int BucketSlot(int bucketPixels) {
  for (size_t i = 0; i < kBuckets.size(); ++i)
    if (kBuckets[i] >= bucketPixels) return static_cast<int>(i);
  return static_cast<int>(kBuckets.size()) - 1;
}

bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::fseek(f, 0, SEEK_END);
  long len = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  if (len <= 0) {
    std::fclose(f);
    return false;
  }
  out.resize(static_cast<size_t>(len));
  size_t got = std::fread(out.data(), 1, out.size(), f);
  std::fclose(f);
  return got == out.size();
}

}  // namespace

struct Font::Impl {
  std::string path;
  std::vector<unsigned char> data;  // the file; stb reads it in place
  stbtt_fontinfo info{};
  float emScale = 0;                         // font units to em units (size 1)
  int ascent = 0, descent = 0, lineGap = 0;  // font units
  int numGlyphs = 0;

  mutable std::array<int, 256> latinGlyphs;  // -1 until looked up
  mutable std::unordered_map<uint32_t, int> otherGlyphs;
  mutable std::vector<int16_t> asciiKern;  // 128 x 128 font units, kKernUnknown until looked up

  // One pixel size's glyphs. Their bitmaps live in the UI atlas (shared with the
  // sprites and every other size), which never moves a texel once placed.
  struct Bucket {
    int pixels = 0;
    float scale = 0;             // font units to atlas texels
    int rowHeight = 0;           // texels of the tallest glyph line, padding included
    uint32_t epoch = 0;          // the atlas glyph area the entries were placed in
    std::vector<int32_t> slots;  // per glyph index: entry index, -1 not yet rasterised
    std::vector<AtlasGlyph> entries;
  };
  std::array<std::unique_ptr<Bucket>, kBuckets.size()> buckets;
  std::vector<unsigned char> scratch;

  Bucket& GetBucket(int bucketPixels) {
    int slot = BucketSlot(bucketPixels);
    auto& b = buckets[static_cast<size_t>(slot)];
    if (!b) {
      b = std::make_unique<Bucket>();
      b->pixels = kBuckets[static_cast<size_t>(slot)];
      b->scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(b->pixels));
      b->rowHeight = static_cast<int>(std::ceil(static_cast<float>(ascent - descent) * b->scale)) + 3;
      b->epoch = UISprites::glyphEpoch();
      b->slots.assign(static_cast<size_t>(numGlyphs), -1);
    }
    if (b->epoch != UISprites::glyphEpoch()) {
      // The atlas emptied its glyph area: every glyph is placed again on use.
      b->epoch = UISprites::glyphEpoch();
      std::fill(b->slots.begin(), b->slots.end(), -1);
      b->entries.clear();
    }
    return *b;
  }
};

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::~Font() = default;

Font* Font::Load(const std::string& path) {
  static std::unordered_map<std::string, std::unique_ptr<Font>> cache;
  auto it = cache.find(path);
  if (it != cache.end()) return it->second.get();

  auto impl = std::make_unique<Impl>();
  impl->path = path;
  std::unique_ptr<Font> font;
  if (!ReadFile(path, impl->data)) {
    Log::Error("Font file not found or unreadable: " + path + " (the DejaVu fonts are needed for text)");
  } else if (!stbtt_InitFont(&impl->info, impl->data.data(), stbtt_GetFontOffsetForIndex(impl->data.data(), 0))) {
    Log::Error("Not a usable TrueType font: " + path);
  } else {
    impl->emScale = stbtt_ScaleForMappingEmToPixels(&impl->info, 1.0f);
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
    impl->numGlyphs = impl->info.numGlyphs;
    impl->latinGlyphs.fill(-1);
    impl->asciiKern.assign(128 * 128, kKernUnknown);
    font.reset(new Font(std::move(impl)));
  }
  Font* raw = font.get();
  cache.emplace(path, std::move(font));  // failures are cached too, so the error is logged once
  return raw;
}

Font* Font::Default(bool bold) { return Load(bold ? kBoldPath : kRegularPath); }

const std::string& Font::path() const { return impl_->path; }

float Font::Ascent(float size) const { return static_cast<float>(impl_->ascent) * impl_->emScale * size; }
float Font::Descent(float size) const { return static_cast<float>(impl_->descent) * impl_->emScale * size; }
float Font::LineHeight(float size) const {
  return static_cast<float>(impl_->ascent - impl_->descent + impl_->lineGap) * impl_->emScale * size;
}

int Font::GlyphIndex(uint32_t codepoint) const {
  if (codepoint < 256) {
    int& g = impl_->latinGlyphs[codepoint];
    if (g < 0) g = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint));
    return g;
  }
  auto it = impl_->otherGlyphs.find(codepoint);
  if (it != impl_->otherGlyphs.end()) return it->second;
  int g = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint));
  impl_->otherGlyphs.emplace(codepoint, g);
  return g;
}

float Font::Advance(int glyph, float size) const {
  int advance = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(&impl_->info, glyph, &advance, &lsb);
  return static_cast<float>(advance) * impl_->emScale * size;
}

float Font::Kerning(uint32_t leftCodepoint, int leftGlyph, uint32_t rightCodepoint, int rightGlyph, float size) const {
  int units;
  if (leftCodepoint < 128 && rightCodepoint < 128) {
    int16_t& k = impl_->asciiKern[leftCodepoint * 128 + rightCodepoint];
    if (k == kKernUnknown) k = static_cast<int16_t>(stbtt_GetGlyphKernAdvance(&impl_->info, leftGlyph, rightGlyph));
    units = k;
  } else {
    units = stbtt_GetGlyphKernAdvance(&impl_->info, leftGlyph, rightGlyph);
  }
  return static_cast<float>(units) * impl_->emScale * size;
}

Vector2 Font::Measure(std::string_view utf8, float size, float wrapWidth) const {
  return TextLayout::Measure(*this, utf8, size, wrapWidth);
}

int Font::PixelBucket(float pixelSize) {
  for (int b : kBuckets)
    if (static_cast<float>(b) >= pixelSize) return b;
  return kBuckets.back();
}

AtlasGlyph Font::Glyph(int glyph, int bucketPixels) {
  const AtlasGlyph kBlank{};
  Impl& im = *impl_;
  Impl::Bucket& b = im.GetBucket(bucketPixels);
  if (glyph < 0 || glyph >= im.numGlyphs) return kBlank;
  int32_t& slot = b.slots[static_cast<size_t>(glyph)];
  if (slot >= 0) return b.entries[static_cast<size_t>(slot)];

  AtlasGlyph entry;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (!stbtt_IsGlyphEmpty(&im.info, glyph))
    stbtt_GetGlyphBitmapBox(&im.info, glyph, b.scale, b.scale, &x0, &y0, &x1, &y1);
  int w = x1 - x0, h = y1 - y0;
  if (w > 0 && h > 0) {
    // One texel of clear padding all round, so filtering never bleeds in a neighbour.
    const int pw = w + 2, ph = h + 2;
    im.scratch.assign(static_cast<size_t>(pw * ph), 0);
    stbtt_MakeGlyphBitmap(&im.info, im.scratch.data() + pw + 1, w, h, pw, b.scale, b.scale, glyph);
    int ax = 0, ay = 0;
    if (!UISprites::PlaceGlyph(pw, ph, b.rowHeight, im.scratch.data(), ax, ay))
      return kBlank;  // not cached: nothing to remember
    entry.x = ax;
    entry.y = ay;
    entry.width = pw;
    entry.height = ph;
    entry.offsetX = static_cast<float>(x0 - 1);
    entry.offsetY = static_cast<float>(-y1 - 1);
  }
  slot = static_cast<int32_t>(b.entries.size());
  b.entries.push_back(entry);
  return b.entries.back();
}

const Texture2D* Font::Atlas(int /*bucketPixels*/) { return &UISprites::Texture(); }

uint32_t Font::atlasGrowth() { return UISprites::layoutVersion(); }

}  // namespace fl
