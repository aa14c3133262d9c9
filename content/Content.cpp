/*
 * Brings up the game's content in a fixed order: definitions are loaded and checked, then sounds
 * are rendered, and only when both succeed are sounds, levels and scenes registered. Problems
 * collect in one AssetErrors list, which the string overload flattens into text.
 */
#include "content/Content.h"

#include "content/Validate.h"
#include "content/economy/BaseTuning.h"
#include "content/effects/Effects.h"
#include "content/effects/Presentation.h"
#include "content/level/LevelContent.h"
#include "content/level/TileStyles.h"
#include "content/scenes/Scenes.h"
#include "content/units/SteeringUnits.h"
#include "content/units/UnitStats.h"
#include "engine/core/Assets.h"
#include "game/presentation/SoundLibrary.h"

namespace fl::content {

bool LoadTuning(AssetErrors* errors) {
  // Each file is read even when an earlier one failed, so one start reports every problem.
  bool ok = LoadEffects(errors);
  // The loader stands left of &&; written as `ok && Load...` it would be skipped after an earlier
  // failure.
  ok = LoadUnitStats(errors) && ok;
  ok = LoadSteeringStats(errors) && ok;
  ok = LoadPresentation(errors) && ok;
  ok = LoadBaseLayout(errors) && ok;
  ok = LoadPrices(errors) && ok;
  ok = LoadBuildingTuning(errors) && ok;
  ok = LoadTileStyles(errors) && ok;
  return ok;
}

bool RegisterAll(AssetErrors* errors) {
  // The caller's list may already hold messages, so failure means growth, not a non-empty list.
  const size_t before = errors->messages.size();
  LoadAndCheckContent(errors);
  if (errors->messages.size() != before) return false;
  std::string error;
  if (!ContentSounds().Render(&error)) {
    errors->messages.push_back(error);
    return false;
  }
  SetSounds(&ContentSounds());
  SetLevels(LoadedLevels());
  RegisterScenes();
  return true;
}

bool RegisterAll(std::string* error) {
  AssetErrors errors;
  if (RegisterAll(&errors)) return true;
  if (error) {
    error->clear();
    // The separator goes before each line but the first: "a" and "b" become "a\nb".
    for (const std::string& line : errors.messages) *error += (error->empty() ? "" : "\n") + line;
  }
  return false;
}

}  // namespace fl::content
