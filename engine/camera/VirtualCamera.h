#pragma once
// A shot the camera director can take: where the camera should be (following a
// target at an offset, with damping), where it should look, and its lens. Live
// while its object is active and the component enabled; the director shows the
// live one of highest priority.
//
// The virtual camera moves its own transform: with `follow` it goes to the
// target's position plus `followOffset` (world axes), with `lookAt` it turns to
// face that target; without them it keeps the pose it was given. It jumps to its
// ideal pose the first update after it becomes live, and damps after that.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace fl {

struct LensSettings {
  float fieldOfView = 50.0f;  // vertical, degrees
};

class VirtualCamera : public Behaviour {
 public:
  int priority = 10;  // the highest live one is shown; ties go to the most recently activated
  Ref<Transform> follow;
  Ref<Transform> lookAt;
  Vector3 followOffset{0, 18, -14};  // from the follow target, world axes
  // Seconds to close (almost all of) the gap to the ideal position, per world
  // axis; 0 follows rigidly.
  Vector3 damping{1, 1, 1};
  LensSettings lens;

  bool isLive() const { return isActiveAndEnabled(); }
  // Skip damping once, e.g. after the target was teleported.
  void SnapNextUpdate() { snap_ = true; }
  // Order of activation (larger = more recent), for priority ties.
  uint64_t activationStamp() const { return stamp_; }

  // Engine side: moves the transform towards the ideal pose; called by the director.
  void UpdateCameraState(float dt);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool snap_ = true;
  uint64_t stamp_ = 0;
};

}  // namespace fl
