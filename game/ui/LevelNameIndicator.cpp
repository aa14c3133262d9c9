/*
 * Copies the current level's levelName into the label once, at start; without a label, manager or
 * level the text stays as it was.
 */
#include "game/ui/LevelNameIndicator.h"

#include "engine/ui/Text.h"
#include "game/core/LevelLoadManager.h"
#include "game/level/SO_Level.h"

namespace fl {

void LevelNameIndicator::Start() {
  Text* label = GetComponent<Text>();
  LevelLoadManager* levels = LevelLoadManager::instance.get();
  if (!label || !levels) return;
  if (const SO_Level* level = levels->ShareCurrentLevel()) label->SetText(level->levelName);
}

}  // namespace fl
