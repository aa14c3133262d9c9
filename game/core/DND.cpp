/*
 * Claims the shared instance; a later duplicate destroys its own object.
 */
#include "game/core/DND.h"

#include "engine/core/Singleton.h"

namespace fl {

void DND::Awake() {
  ClaimSingleton(instance, this, SingletonDuplicate::DestroyOwnObject, SingletonKeepAlive::OwnObject);
}

}  // namespace fl
