// UI costs: laying out label text, and building the draw list of a full HUD.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UISystem.h"

namespace {

using namespace fl;

// Builds the same 1,000 labels on each run, so results stay comparable. Label i has 1 + i % 9
// words and a number: i = 1 picks words 7 and 10 and gives "Silver Fight! 37". The word step of 3
// shares no factor with 16, so no word occurs twice in a label.
std::vector<std::string> LabelTexts() {
  static const char* kWords[] = {"Level",   "Capture", "the",    "flag",    "Enemies", "killed:", "Gold", "Silver",
                                 "Upgrade", "armory",  "Fight!", "Victory", "Rank",    "up",      "City", "Drone"};
  std::vector<std::string> out;
  for (int i = 0; i < 1000; ++i) {
    std::string s;
    int words = 1 + i % 9;
    for (int w = 0; w < words; ++w) {
      if (w) s += ' ';
      // The 16 must equal the number of entries in kWords; a larger value would read past its end.
      s += kWords[(i * 7 + w * 3) % 16];
    }
    s += ' ' + std::to_string(i * 37 % 1000);
    out.push_back(s);
  }
  return out;
}

// 1,000 labels laid out in 300 x 120 boxes: wrapped, centred, half of them shrunk to fit.
void BM_TextLayout1000Labels(benchmark::State& state) {
  Font* font = Font::Default();
  if (!font) {
    // Returning before the state loop is what makes the skip valid, and nothing below has to cope
    // with a null font.
    state.SkipWithError("DejaVu Sans missing");
    return;
  }
  std::vector<std::string> texts = LabelTexts();
  // One slot per label, kept across iterations, so allocating the vector itself is not timed.
  std::vector<TextLayoutResult> results(texts.size());
  TextLayoutSettings s;
  s.font = font;
  s.fontSize = 40;
  s.alignment = TextAnchor::MiddleCenter;
  s.wrap = true;
  s.extents = {300, 120};
  size_t glyphs = 0;
  for (auto _ : state) {
    // Reset for each pass, so the counter reports the glyphs of one pass over the labels and not a
    // sum that grows with the iteration count.
    glyphs = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
      // The settings object is shared by all labels and only this flag changes: even indices
      // shrink to fit, odd ones keep size 40.
      s.bestFit = i % 2 == 0;
      TextLayout::Layout(texts[i], s, results[i]);
      glyphs += results[i].glyphs.size();
    }
    benchmark::DoNotOptimize(glyphs);
  }
  state.counters["glyphs"] = static_cast<double>(glyphs);
}
BENCHMARK(BM_TextLayout1000Labels)->Unit(benchmark::kMicrosecond);

Text* Label(Transform* parent, const char* text, Vector2 pos, Vector2 size, float fontSize, bool outline) {
  RectTransform* rt = RectTransform::Create("Label", parent);
  rt->SetAnchoredPosition(pos);
  rt->SetSizeDelta(size);
  Text* t = rt->gameObject()->AddComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->alignment = TextAnchor::MiddleCenter;
  t->outline = outline;
  return t;
}

// The new object is named after its sprite. BM_HudFrameWithHeldPointer depends on that when it
// looks up "circle", so renaming a sprite here changes what it finds.
Image* Picture(Transform* parent, const char* sprite, Vector2 pos, Vector2 size, ImageType type = ImageType::Simple) {
  RectTransform* rt = RectTransform::Create(sprite, parent);
  rt->SetAnchoredPosition(pos);
  rt->SetSizeDelta(size);
  Image* img = rt->gameObject()->AddComponent<Image>();
  img->sprite = UISprites::Get(sprite);
  img->type = type;
  return img;
}

// The gameplay HUD: coin counters, level title, pause button, objective bar, fight
// button, a dozen outlined world-style labels and a hidden pause menu.
void BuildHud() {
  RectTransform* root = RectTransform::Create("HUD");
  root->gameObject()->AddComponent<Canvas>();
  Transform* t = root->transform();
  for (int i = 0; i < 2; ++i) {
    // Panel 0 sits at x = -300 with the circle and "38", panel 1 at x = 60 with the ring and
    // "1,250".
    Image* panel = Picture(t, "panel", {-300.0f + 360 * i, 860}, {320, 110}, ImageType::Sliced);
    Picture(panel->transform(), i ? "ring" : "circle", {-100, 0}, {80, 80});
    Label(panel->transform(), i ? "1,250" : "38", {40, 0}, {200, 90}, 48, false);
  }
  Label(t, "Level 12 - Harbour", {0, 720}, {900, 100}, 56, true);
  // The first counter's icon is named "circle" too, but it hangs under its panel; this one is a
  // direct child of the HUD root.
  Image* pause = Picture(t, "circle", {440, 860}, {120, 120});
  pause->gameObject()->AddComponent<Button>();
  Picture(pause->transform(), "icon_close", {}, {64, 64});

  Image* track = Picture(t, "progress_bg", {0, 620}, {700, 40}, ImageType::Sliced);
  Image* fill = Picture(track->transform(), "progress_fill", {}, {}, ImageType::Sliced);
  fill->GetComponent<RectTransform>()->Stretch();
  Slider* bar = track->gameObject()->AddComponent<Slider>();
  // The fill rectangle is assigned before SetValue, so the slider already has it when the value of
  // 0.6 arrives.
  bar->fillRect = fill->GetComponent<RectTransform>();
  bar->SetValue(0.6f);

  Image* fight = Picture(t, "pill", {0, -760}, {520, 150}, ImageType::Sliced);
  fight->color = Color::Hex(0x35C759);
  fight->gameObject()->AddComponent<Button>();
  Label(fight->transform(), "FIGHT!", {}, {480, 130}, 64, true);

  // Each label is 300 x 60 but the step is only (70, 30), so neighbours overlap; the last one lies
  // at (370, 130).
  for (int i = 0; i < 12; ++i) Label(t, "Player Armed", {-400.0f + 70 * i, -200.0f + 30 * i}, {300, 60}, 36, true);

  Image* menu = Picture(t, "panel", {}, {800, 900}, ImageType::Sliced);
  Label(menu->transform(), "Paused", {0, 340}, {600, 100}, 64, false);
  for (int i = 0; i < 3; ++i) Picture(menu->transform(), "pill", {0, 100.0f - 160 * i}, {500, 120}, ImageType::Sliced);
  // Switched off last, once its children exist: the hidden menu stays in the scene, so the
  // benchmarks include whatever inactive elements cost.
  menu->gameObject()->SetActive(false);
}

void BM_HudDrawListBuild(benchmark::State& state) {
  EngineConfig cfg;
  Engine engine(cfg);
  // A fixed size keeps the layout, and with it the figures, independent of the machine's display.
  Input::SetScreenSize({1080, 1920});
  BuildHud();
  DrawList2D list;
  UISystem& ui = UISystem::Get();
  ui.BuildDrawList(list);  // glyphs rasterised once, outside the timing
  // Nothing in the HUD changes between iterations, so this is the cost of rebuilding the list for
  // a static screen.
  for (auto _ : state) {
    ui.BuildDrawList(list);
    benchmark::DoNotOptimize(list.vertices.data());
  }
  state.counters["elements"] = static_cast<double>(ui.elements().size());
  state.counters["vertices"] = static_cast<double>(list.vertices.size());
  state.counters["commands"] = static_cast<double>(list.commands.size());
}
BENCHMARK(BM_HudDrawListBuild)->Unit(benchmark::kMicrosecond);

void BM_HudRaycast(benchmark::State& state) {
  EngineConfig cfg;
  Engine engine(cfg);
  Input::SetScreenSize({1080, 1920});
  BuildHud();
  UISystem& ui = UISystem::Get();
  // With centred anchors and y counted upwards from the bottom, this point is the middle of the
  // fight button: x = 1080 / 2 + 0 = 540, y = 1920 / 2 - 760 = 200.
  for (auto _ : state) benchmark::DoNotOptimize(ui.Raycast({540, 200}));
}
BENCHMARK(BM_HudRaycast)->Unit(benchmark::kMicrosecond);

// One frame of UI work with a held pointer: the event system's hit test, then
// the draw list. Arg 0: layouts kept while nothing changed (today); arg 1: the
// whole UI laid out again for each, as every frame did before layouts were kept;
// arg 2: kept, with one button moving every frame.
void BM_HudFrameWithHeldPointer(benchmark::State& state) {
  EngineConfig cfg;
  Engine engine(cfg);
  Input::SetScreenSize({1080, 1920});
  BuildHud();
  UISystem& ui = UISystem::Get();
  // BuildHud must have run by now, since front() needs at least one canvas.
  Transform* pause = ui.canvases().front()->transform()->Find("circle");  // the pause button
  // Stays null when the lookup fails, which is why the loop tests it before moving anything.
  RectTransform* moving = pause ? pause->gameObject()->GetComponent<RectTransform>() : nullptr;
  DrawList2D list;
  ui.BuildDrawList(list);  // glyphs rasterised once, outside the timing
  const int64_t mode = state.range(0);
  // Taken after the warm-up build, so the layouts/frame counter leaves out the passes made before
  // the loop.
  const uint64_t passes = ui.layoutPasses();
  float x = 0;
  for (auto _ : state) {
    // x grows by 0.5 each iteration, so the position differs from the previous frame's every time;
    // y is kept.
    if (mode == 2 && moving) moving->SetAnchoredPosition({x += 0.5f, moving->anchoredPosition().y});
    if (mode == 1) UISystem::MarkStructureChanged();
    benchmark::DoNotOptimize(ui.Raycast({540, 200}));
    // Marked a second time because the raycast may already have laid the UI out again; without
    // this the draw list could reuse that layout. If each mark costs one pass, arg 1 reports 2
    // layouts per frame.
    if (mode == 1) UISystem::MarkStructureChanged();
    ui.BuildDrawList(list);
    benchmark::DoNotOptimize(list.vertices.data());
  }
  state.counters["layouts/frame"] =
      static_cast<double>(ui.layoutPasses() - passes) / static_cast<double>(state.iterations());
  state.counters["commands"] = static_cast<double>(list.commands.size());
}
BENCHMARK(BM_HudFrameWithHeldPointer)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
