#include "game/ui/UIManager.h"

#include "engine/core/Log.h"
#include "engine/core/Singleton.h"

namespace fl {

void UIManager::Awake() { ClaimSingleton(instance, this); }

void UIManager::DeactivateAllScreens() {
  for (auto& s : uiScreens)
    if (GameObject* g = s.get()) g->SetActive(false);
}

void UIManager::ActivateScreen(int index) {
  DeactivateAllScreens();
  if (index < 0 || index >= static_cast<int>(uiScreens.size())) {
    Log::Error("UIManager: no screen at index " + std::to_string(index));
    return;
  }
  if (GameObject* g = uiScreens[static_cast<size_t>(index)].get()) g->SetActive(true);
}

}  // namespace fl
