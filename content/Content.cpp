#include "content/Content.h"

#include "content/Validate.h"
#include "content/level/LevelContent.h"
#include "content/scenes/Scenes.h"
#include "engine/core/Assets.h"
#include "game/presentation/SoundLibrary.h"

namespace fl::content {

bool RegisterAll(AssetErrors* errors) {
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
    for (const std::string& line : errors.messages) *error += (error->empty() ? "" : "\n") + line;
  }
  return false;
}

}  // namespace fl::content
