/*
 * Loads and checks the tuning of the economy rescue, caches it, and builds the scene object that
 * runs on it. The cache takes new values only from a file that passed every check.
 * BuildEconomyRescue goes through Rescue(), so it works whether or not the loader ran before it.
 */
#include "content/economy/RescueTuning.h"

#include <algorithm>

#include "content/DefinitionFile.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "game/economy/EconomyRescue.h"
#include "game/presentation/SoundNames.h"

namespace fl::content {

namespace {

Tuning<RescueTuning> gRescue;

// Enough for a lifetime of waiting; beyond it is a typo (minutes typed as milliseconds).
constexpr float kMaxSeconds = 600.0f;
// Compared with the string's size in bytes, so an accented letter in UTF-8 counts as two or more.
constexpr size_t kMaxNoticeLength = 80;  // one HUD line

// A stuckSeconds of 0 is accepted and switches off the comparison with checkInterval. Otherwise
// the interval may equal it but not exceed it: 20 and 5 pass, 20 and 30 fail. The else keeps
// checkInterval to one of the two messages.
void ReadRescue(AssetReader& r, RescueTuning& t) {
  t.stuckSeconds = NonNegativeFloat(r, "stuckSeconds");
  if (t.stuckSeconds > kMaxSeconds) r.Fail("stuckSeconds", "more than 600 seconds: the player would give up first");
  t.checkInterval = PositiveFloat(r, "checkInterval");
  if (t.checkInterval > kMaxSeconds)
    r.Fail("checkInterval", "more than 600 seconds between two looks");
  else if (t.stuckSeconds > 0 && t.checkInterval > t.stuckSeconds)
    r.Fail("checkInterval", "must not exceed stuckSeconds (the wait would be a look longer than tuned)");
  AssetReader arc = r.Child("arc");
  t.arcCentre = Position(arc, "centre");
  t.arcSpacing = PositiveFloat(arc, "spacing");
  t.arcHeight = NonNegativeFloat(arc, "height");
  t.arcBend = NonNegativeFloat(arc, "bend");
  t.sound = r.String("sound");
  // An empty name means no sound and skips the lookup; any other must match a known effect
  // exactly.
  if (!t.sound.empty() &&
      std::find(sound::kEffectNames.begin(), sound::kEffectNames.end(), t.sound) == sound::kEffectNames.end())
    r.Fail("sound", "unknown sound effect \"" + t.sound + "\" (\"\" for none)");
  t.notice = r.String("notice");
  if (t.notice.size() > kMaxNoticeLength) r.Fail("notice", "longer than one HUD line (80 characters)");
}

}  // namespace

bool LoadRescueTuning(AssetErrors* errors) {
  // Filled apart from the cache, so a failed load leaves the earlier tuning untouched.
  RescueTuning value;
  const bool ok = ReadDefinitionFile("economy/rescue.json", errors, [&](AssetReader& r) { ReadRescue(r, value); });
  if (ok) {
    gRescue.value = value;
    gRescue.loaded = true;
  }
  return ok;
}

const RescueTuning& Rescue() {
  // After a failed first load the struct's defaults are served and the file isn't tried again from
  // here.
  if (!gRescue.loaded) {
    AssetErrors errors;
    if (!LoadRescueTuning(&errors)) LogProblems(errors);
    gRescue.loaded = true;  // one report is enough
  }
  return gRescue.value;
}

// The tuning is handed over once, at build time, so load a changed file before calling this.
EconomyRescue* BuildEconomyRescue(Transform* sceneRoot, Transform* baseRoot) {
  const RescueTuning& t = Rescue();
  auto* rescue = GameObject::Create("EconomyRescue", sceneRoot)->AddComponent<EconomyRescue>();
  rescue->stuckSeconds = t.stuckSeconds;
  rescue->checkInterval = t.checkInterval;
  rescue->coinTemplate = PrefabRegistry::Find("silver_coin");
  rescue->baseRoot = baseRoot;
  rescue->arcCentre = t.arcCentre;
  rescue->arcSpacing = t.arcSpacing;
  rescue->arcHeight = t.arcHeight;
  rescue->arcBend = t.arcBend;
  rescue->coinParent = sceneRoot;
  rescue->sound = t.sound;
  rescue->notice = t.notice;
  return rescue;
}

}  // namespace fl::content
