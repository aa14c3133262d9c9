#pragma once
// The short camera shot of a point of interest: the focus camera follows a
// target object placed at (or gliding to) the point, and closes by itself after
// a while or, for a shot opened with a tutorial window, when the window closes.
#include "engine/core/GameObject.h"

namespace fl {

class FocusManager : public Behaviour {
 public:
  static inline Ref<FocusManager> instance;

  Ref<Transform> targetObject;  // followed by the focus camera; carries a FocusTarget
  Ref<Transform> focusCam;      // the focus camera's object; carries a VirtualCamera
  Vector3 initialOffset;        // the focus camera's follow offset when the manager started
  float initialFOV = 50.0f;     // its field of view then, degrees

  // Shows `target` through the focus camera; unless `manualClosing`, the shot
  // closes after `duration` seconds of game time. A new shot replaces a pending close.
  void SetFocus(Transform* target, float duration, bool manualClosing, bool gradualMovement);
  // With `setManually` the given lens and offset, otherwise the initial ones.
  void FocusCam(float fov, Vector3 followOffset, bool setManually);
  void MoveFocusTarget(Transform* target);
  void DeactivateFocusCam();
  bool isFocusing() const;

 protected:
  void Awake() override;
  void Start() override;

 private:
  void RecordInitialLens();
  Routine CloseAfter(float seconds);
  Coroutine autoClose_;
  bool recorded_ = false;
};

}  // namespace fl
