#include "game/ui/UiManager.h"

#include "engine/core/Singleton.h"

namespace fl {

void UiManager::Awake() { ClaimSingleton(instance, this); }

}  // namespace fl
