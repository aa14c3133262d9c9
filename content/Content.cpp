#include "content/Content.h"

#include <algorithm>

#include "content/level/LevelContent.h"
#include "content/scenes/Scenes.h"
#include "content/services/ServiceScreens.h"
#include "content/units/UnitTemplates.h"
#include "engine/core/Assets.h"
#include "game/level/SO_Level.h"
#include "game/presentation/SoundLibrary.h"

namespace fl::content {

namespace {
// Every level file of content/levels, in file-name order.
bool LoadLevels(std::string* error) {
  AssetErrors errors;
  std::vector<const SO_Level*> levels;
  for (const std::string& file : AssetDatabase::ListJsonFiles(AssetDatabase::ContentRoot() + "/levels")) {
    JsonValue root = AssetDatabase::ReadFile(file, &errors);
    if (!errors.ok()) break;
    AssetReader r(root, file, "$", &errors);
    auto level = ReadLevel(r);
    if (!errors.ok()) break;
    levels.push_back(AssetDatabase::Add(level));
  }
  if (!errors.ok()) {
    if (error) *error = errors.first();
    return false;
  }
  if (levels.empty()) {
    if (error) *error = AssetDatabase::ContentRoot() + "/levels: no level files";
    return false;
  }
  SetLevels(std::move(levels));
  return true;
}
}  // namespace

bool RegisterAll(std::string* error) {
  if (!RegisterLevelContent(error)) return false;
  if (!RegisterUnitTemplates(error)) return false;
  if (!RegisterServiceContent(error)) return false;
  if (!LoadLevels(error)) return false;
  static SoundLibrary sounds;
  if (!sounds.Load(error)) return false;
  SetSounds(&sounds);
  RegisterScenes();
  return true;
}

}  // namespace fl::content
