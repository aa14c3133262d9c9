/*
 * Colours the campaign map once after a win and sets the newly captured state blinking. OnEnable
 * collects the states that the coroutine started in Start then looks up.
 */
#include "game/meta/AfterGameMapScript.h"

#include "engine/ui/Image.h"
#include "game/core/LevelLoadManager.h"
#include "game/meta/MapParent.h"

namespace fl {

void AfterGameMapScript::OnEnable() { campaign_map::CollectStates(transform(), childrenState); }

void AfterGameMapScript::Start() { StartCoroutine(SetCurrentLevel()); }

Routine AfterGameMapScript::SetCurrentLevel() {
  co_await WaitForEndOfFrame{};
  const LevelLoadManager* levels = LevelLoadManager::instance.get();
  // The index has already moved past the level just won.
  const int k = (levels ? levels->currentLevelIndex : 0) - 1;
  Image* current = campaign_map::ColourMap(childrenState, capturedColor, k, k, currentLevelSpriteRenderer.get());
  // Must be stored before BlinkMap starts, because that reads this field.
  currentLevelSpriteRenderer = current;
  if (current) StartCoroutine(BlinkMap());
}

Routine AfterGameMapScript::BlinkMap() { return campaign_map::Blink(currentLevelSpriteRenderer, capturedColor); }

}  // namespace fl
