/*
 * Opens a shot by placing the followed object, resetting the lens and switching the focus camera's
 * object on; closing it is just switching that object off. The camera's own lens and offset are
 * recorded once, and every shot starts from them. autoClose_ holds the pending timed close so that
 * the next shot can cancel it.
 */
#include "game/presentation/FocusManager.h"

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Singleton.h"
#include "game/presentation/FocusTarget.h"

namespace fl {

namespace {
VirtualCamera* CameraOf(Transform* t) { return t ? t->GetComponent<VirtualCamera>() : nullptr; }
}  // namespace

void FocusManager::Awake() { ClaimSingleton(instance, this); }

void FocusManager::Start() { RecordInitialLens(); }

// Once, before the first shot can change the lens (a shot may come before Start).
void FocusManager::RecordInitialLens() {
  if (recorded_) return;
  VirtualCamera* cam = CameraOf(focusCam.get());
  // Leaves recorded_ false when there is no camera yet, so a later call tries again.
  if (!cam) return;
  initialOffset = cam->followOffset;
  initialFOV = cam->lens.fieldOfView;
  recorded_ = true;
}

void FocusManager::SetFocus(Transform* target, float duration, bool manualClosing, bool gradualMovement) {
  RecordInitialLens();
  // A timer left running would cut the new shot short: if a 5 second shot is replaced after 3
  // seconds, the new one would close 2 seconds in.
  if (autoClose_) StopCoroutine(autoClose_);
  autoClose_ = {};
  if (gradualMovement) {
    MoveFocusTarget(target);
  } else if (targetObject && target) {
    targetObject->SetPosition(target->position());
    // Ends a glide still under way, which would otherwise drag the object off to the old
    // destination.
    if (auto* mover = targetObject->GetComponent<FocusTarget>()) mover->startMoving = false;
  }
  // Drops any manual lens of an earlier shot, so a caller wanting its own must call FocusCam after
  // SetFocus.
  FocusCam(0, Vector3::zero(), false);
  if (focusCam) {
    focusCam->gameObject()->SetActive(true);
    if (VirtualCamera* cam = CameraOf(focusCam.get())) cam->SnapNextUpdate();
  }
  if (!manualClosing) autoClose_ = StartCoroutine(CloseAfter(duration));
}

Routine FocusManager::CloseAfter(float seconds) {
  co_await WaitForSeconds{seconds};
  // This routine is about to finish, so a later SetFocus must not find it here as a pending close.
  autoClose_ = {};
  DeactivateFocusCam();
}

void FocusManager::FocusCam(float fov, Vector3 followOffset, bool setManually) {
  RecordInitialLens();
  VirtualCamera* cam = CameraOf(focusCam.get());
  if (!cam) return;
  cam->lens.fieldOfView = setManually ? fov : initialFOV;
  cam->followOffset = setManually ? followOffset : initialOffset;
}

void FocusManager::MoveFocusTarget(Transform* target) {
  if (!targetObject) return;
  if (auto* mover = targetObject->GetComponent<FocusTarget>()) mover->SetFocusTarget(target);
}

void FocusManager::DeactivateFocusCam() {
  if (focusCam) focusCam->gameObject()->SetActive(false);
}

bool FocusManager::isFocusing() const { return focusCam && focusCam->gameObject()->activeInHierarchy(); }

}  // namespace fl
