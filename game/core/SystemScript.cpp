/*
 * Claims the singleton slot, asking for duplicates to destroy their own object and for the kept
 * object to survive scene loads.
 */
#include "game/core/SystemScript.h"

#include "engine/core/Singleton.h"

namespace fl {

void SystemScript::Awake() {
  ClaimSingleton(instance, this, SingletonDuplicate::DestroyOwnObject, SingletonKeepAlive::OwnObject);
}

}  // namespace fl
