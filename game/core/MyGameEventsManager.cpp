/*
 * Registers the hub in its static slot through the shared singleton helper.
 */
#include "game/core/MyGameEventsManager.h"

#include "engine/core/Singleton.h"

namespace fl {

void MyGameEventsManager::Awake() { ClaimSingleton(instance, this); }

}  // namespace fl
