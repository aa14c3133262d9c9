#include "game/ui/WinTitleSetter.h"

#include "engine/ui/Text.h"
#include "game/core/LevelLoadManager.h"

namespace fl {

// The level index has already advanced when the win screen shows, so the level
// just won is the one before it.
void WinTitleSetter::Start() {
  textBox = GetComponent<Text>();
  LevelLoadManager* levels = LevelLoadManager::instance.get();
  if (!textBox || !levels) return;
  textBox->SetText(levels->ShareRequiredLevelName(levels->currentLevelIndex - 1));
}

}  // namespace fl
