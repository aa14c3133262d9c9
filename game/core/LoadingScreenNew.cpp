/*
 * Raises and lowers the loading curtain: TriggerLoading blocks touches and starts the cover
 * animation, and ReleaseTouches later undoes only the blocking, leaving the animation to run.
 */
#include "game/core/LoadingScreenNew.h"

#include "engine/anim/Animator.h"
#include "engine/core/Singleton.h"
#include "engine/ui/Graphic.h"

namespace fl {

void LoadingScreenNew::Awake() { ClaimSingleton(instance, this); }

void LoadingScreenNew::TriggerLoading() {
  if (Graphic* g = touchBlocker.get()) g->raycastTarget = true;
  if (Animator* a = loadingAnim.get()) a->SetTrigger("ActivateLoadingScreen");
}

void LoadingScreenNew::ReleaseTouches() {
  if (Graphic* g = touchBlocker.get()) g->raycastTarget = false;
}

}  // namespace fl
