#pragma once
// The one singleton rule every manager follows: on creation, if the class slot
// holds a live instance, destroy my own object (or my parent) and do nothing more;
// otherwise register me. The slot is a Ref, so it empties itself when the
// registered instance's object is freed; code never clears it.
#include "engine/core/GameObject.h"

namespace fl {

enum class SingletonDuplicate { DestroyOwnObject, DestroyParent };
enum class SingletonKeepAlive { No, OwnObject, Parent };

// Returns true when `self` was registered, false when it was a duplicate (its
// object or parent is then marked for destruction).
template <class T>
bool ClaimSingleton(Ref<T>& slot, T* self, SingletonDuplicate duplicate = SingletonDuplicate::DestroyOwnObject,
                    SingletonKeepAlive keepAlive = SingletonKeepAlive::No) {
  Transform* parent = self->transform()->parent();
  if (slot && slot.get() != self) {
    if (duplicate == SingletonDuplicate::DestroyParent && parent)
      Destroy(parent->gameObject());
    else
      Destroy(self->gameObject());
    return false;
  }
  slot = self;
  if (keepAlive == SingletonKeepAlive::OwnObject)
    DontDestroyOnLoad(self->gameObject());
  else if (keepAlive == SingletonKeepAlive::Parent)
    DontDestroyOnLoad(parent ? parent->gameObject() : self->gameObject());
  return true;
}

}  // namespace fl
