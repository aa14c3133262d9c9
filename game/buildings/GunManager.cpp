/*
 * Claims the shared instance through which the gun buildings raise the callback.
 */
#include "game/buildings/GunManager.h"

#include "engine/core/Singleton.h"

namespace fl {

void GunManager::Awake() { ClaimSingleton(instance, this); }

}  // namespace fl
