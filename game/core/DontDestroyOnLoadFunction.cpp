/*
 * Claims the shared instance on waking; a duplicate destroys its own object.
 */
#include "game/core/DontDestroyOnLoadFunction.h"

#include "engine/core/Singleton.h"

namespace fl {

void DontDestroyOnLoadFunction::Awake() {
  ClaimSingleton(instance, this, SingletonDuplicate::DestroyOwnObject, SingletonKeepAlive::OwnObject);
}

}  // namespace fl
