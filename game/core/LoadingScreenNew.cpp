#include "game/core/LoadingScreenNew.h"

#include "engine/anim/Animator.h"
#include "engine/core/Singleton.h"

namespace fl {

void LoadingScreenNew::Awake() { ClaimSingleton(instance, this); }

void LoadingScreenNew::TriggerLoading() {
  if (Animator* a = loadingAnim.get()) a->SetTrigger("ActivateLoadingScreen");
}

}  // namespace fl
