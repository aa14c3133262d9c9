/*
 * Parses effects/effects.json into a local EffectTuning and moves it into one shared instance when
 * the read reports no problem, so a failed reload leaves the earlier tuning in place. Effects()
 * triggers the first load itself if nobody did, and FindBurst goes through it. References and
 * burst pointers lead into that shared instance, so burst pointers must not be kept across a later
 * successful load.
 */
#include "content/effects/Effects.h"

#include <set>

#include "content/DefinitionFile.h"
#include "engine/core/Assets.h"

namespace fl::content {

namespace {

Tuning<EffectTuning> gEffects;
bool gLastLoadOk = false;  // the last LoadEffects found no problem

// A [low, high] pair of positive numbers, low <= high.
void ReadRange(AssetReader& r, std::string_view key, float out[2]) {
  std::vector<float> v = r.FloatArray(key);
  // A missing key or a non-array leaves `out` as it was, without a message from here.
  if (!r.value().isObject() || !r.Has(key) || !r.value()[key].isArray()) return;
  if (v.size() != 2 || !(v[0] > 0) || v[1] < v[0] || v[1] > 1e6f) {
    r.Fail(key, "expected [low, high] with 0 < low <= high");
    return;
  }
  out[0] = v[0];
  out[1] = v[1];
}

void ReadEffects(AssetReader& r, EffectTuning& t) {
  AssetReader d = r.Child("burstDefaults");
  // Shared defaults, copied into every burst below; these keys are not read from a burst entry, so
  // one burst cannot override them.
  BurstDef base;
  base.duration = PositiveFloat(d, "duration");
  base.radius = NonNegativeFloat(d, "radius");
  base.colour2 = HexColour(d, "colour2");
  base.lifetimeLow = FractionFloat(d, "lifetimeLow");
  base.speedLow = FractionFloat(d, "speedLow");
  base.sizeLow = FractionFloat(d, "sizeLow");
  base.linger = NonNegativeFloat(d, "linger");
  std::set<std::string> seen;
  for (AssetReader& b : r.Array("bursts")) {
    BurstDef e = base;
    e.id = b.String("id");
    // An empty id skips the duplicate test; of two equal ids the second is the one reported.
    if (!e.id.empty() && !seen.insert(e.id).second) b.Fail("id", "duplicate id \"" + e.id + "\"");
    e.name = b.String("name");
    e.colour = HexColour(b, "colour");
    e.count = PositiveInt(b, "count");
    if (e.count > 10000) b.Fail("count", "at most 10000 particles");
    e.speed = PositiveFloat(b, "speed");
    e.size = PositiveFloat(b, "size");
    e.lifetime = PositiveFloat(b, "lifetime");
    if (e.lifetime > 60) b.Fail("lifetime", "at most 60 seconds");
    t.bursts.push_back(std::move(e));
  }
  AssetReader c = r.Child("celebration");
  CelebrationDef& f = t.celebration;
  f.duration = PositiveFloat(c, "duration");
  f.count = PositiveInt(c, "count");
  if (f.count > 10000) c.Fail("count", "at most 10000 particles");
  ReadRange(c, "lifetime", f.lifetime);
  ReadRange(c, "speed", f.speed);
  ReadRange(c, "size", f.size);
  f.gravity = NonNegativeFloat(c, "gravity");
  f.drag = NonNegativeFloat(c, "drag");
  f.radius = NonNegativeFloat(c, "radius");
  for (AssetReader& s : c.Array("shells")) {
    ShellDef shell;
    shell.at = Position(s, "at");
    shell.colour = HexColour(s, "colour");
    shell.colour2 = HexColour(s, "colour2");
    shell.delay = NonNegativeFloat(s, "delay");
    f.shells.push_back(shell);
  }
}

}  // namespace

bool LoadEffects(AssetErrors* errors) {
  EffectTuning t;
  const bool ok = ReadDefinitionFile("effects/effects.json", errors, [&t](AssetReader& r) { ReadEffects(r, t); });
  // Follows the latest attempt, so it can turn false while Effects() still serves an earlier good
  // load.
  gLastLoadOk = ok;
  if (ok) {
    gEffects.value = std::move(t);
    gEffects.loaded = true;
  }
  return ok;
}

const EffectTuning& Effects() {
  if (!gEffects.loaded) {
    AssetErrors errors;
    if (!LoadEffects(&errors)) LogProblems(errors);
    gEffects.loaded = true;  // one report is enough
  }
  return gEffects.value;
}

bool EffectsLoaded() { return gLastLoadOk; }

// Linear search by exact id; null when no burst has it.
const BurstDef* FindBurst(const std::string& id) {
  for (const BurstDef& b : Effects().bursts)
    if (b.id == id) return &b;
  return nullptr;
}

}  // namespace fl::content
