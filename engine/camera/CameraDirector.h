#pragma once
// The brain on the main camera's object: each update it takes the live virtual
// camera of highest priority (ties: the most recently activated) and writes its
// pose and field of view to this object's transform and Camera, blending over
// `defaultBlend` seconds (ease in-out) when the shot changes. Shakes add a
// decaying jitter on top.
//
// A blend starts from the pose shown at that moment (so an interrupted blend
// continues smoothly); while the outgoing virtual camera stays live, the blend
// follows its moving pose instead.
#include <cstdint>

#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace fl {

class VirtualCamera;

class CameraDirector : public Behaviour {
 public:
  float defaultBlend = 2.0f;  // seconds; 0 cuts
  // When the director updates: 0 every physics step (targets moved by physics,
  // such as a missile in flight), 1 late in the frame, 2 automatic (late).
  int updateMethod = 2;
  bool ignoreTimeScale = false;  // blends, damping and shakes on real time
  // A new virtual camera took over: (incoming, outgoing; outgoing may be nullptr).
  Callback<VirtualCamera*, VirtualCamera*> onCameraActivated;

  VirtualCamera* activeVirtualCamera() const { return active_.get(); }
  bool isBlending() const { return blendDuration_ > 0; }
  float blendProgress() const;  // 0..1 of the current blend; 1 when not blending

  // Jitters the camera by up to `amplitude` units, fading out over `duration` seconds.
  void Shake(float amplitude, float duration);
  bool isShaking() const { return shakeCount_ > 0; }

  // The pose written last, without the shake.
  Vector3 outputPosition() const { return outPosition_; }
  Quaternion outputRotation() const { return outRotation_; }
  float outputFieldOfView() const { return outFieldOfView_; }

  // Engine side (CameraSystem): one update by `dt` seconds.
  void Step(float dt);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct ShakeState {
    float amplitude = 0;
    float duration = 0;
    float elapsed = 0;
  };
  static constexpr int kMaxShakes = 4;

  Ref<VirtualCamera> active_;
  Ref<VirtualCamera> blendSource_;  // the outgoing camera, while it stays live
  Vector3 fromPosition_;
  Quaternion fromRotation_;
  float fromFieldOfView_ = 50.0f;
  float blendElapsed_ = 0;
  float blendDuration_ = 0;  // 0: not blending
  Vector3 outPosition_;
  Quaternion outRotation_;
  float outFieldOfView_ = 50.0f;
  bool hasOutput_ = false;
  ShakeState shakes_[kMaxShakes];
  int shakeCount_ = 0;
  double shakeClock_ = 0;  // seconds, drives the jitter pattern
};

}  // namespace fl
