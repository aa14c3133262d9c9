/*
 * Follows the winning virtual camera and writes its pose and field of view to this object, easing
 * between shots and adding shake. CameraSystem calls Step, which first settles the active camera,
 * then blends, then stores the clean result, and applies shake last. The stored output links one
 * step to the next: it is the start of a new blend and the pose held when no virtual camera is
 * live. Shakes sit in a small fixed array and run on their own clock.
 */
#include "engine/camera/CameraDirector.h"

#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraSystem.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Transform.h"

namespace fl {

namespace {

// Smooth, deterministic jitter in [-1, 1]: two detuned sines per axis.
float Jitter(double t, float phase) {
  // The weights add up to 1, which bounds the sum.
  return static_cast<float>(0.6 * std::sin(t * 71.0 + phase) + 0.4 * std::sin(t * 113.0 + phase * 2.3));
}

}  // namespace

void CameraDirector::OnEnable() { Engine::Get().GetModule<CameraSystem>().Register(this); }

void CameraDirector::OnDisable() {
  // Unlike OnEnable, this tolerates an engine that no longer exists.
  if (Engine* e = Engine::TryGet()) e->GetModule<CameraSystem>().Unregister(this);
}

float CameraDirector::blendProgress() const {
  if (blendDuration_ <= 0) return 1.0f;
  return Mathf::Clamp01(blendElapsed_ / blendDuration_);
}

void CameraDirector::Shake(float amplitude, float duration) {
  if (amplitude <= 0 || duration <= 0) return;
  ShakeState s{amplitude, duration, 0};
  if (shakeCount_ < kMaxShakes) {
    shakes_[shakeCount_++] = s;
    return;
  }
  // Full: replace the one with the least strength left.
  int weakest = 0;
  float least = INFINITY;
  for (int i = 0; i < shakeCount_; ++i) {
    // Strength left falls linearly: amplitude 2 halfway through its duration counts as 1.
    const float left = shakes_[i].amplitude * (1.0f - shakes_[i].elapsed / shakes_[i].duration);
    if (left < least) {
      least = left;
      weakest = i;
    }
  }
  shakes_[weakest] = s;
}

void CameraDirector::Step(float dt) {
  auto& system = Engine::Get().GetModule<CameraSystem>();
  VirtualCamera* best = system.Best();
  VirtualCamera* current = active_.get();
  if (best && best != current) {
    // Before the first output there is no pose to blend from, so the first camera cuts in.
    if (hasOutput_ && defaultBlend > 0) {
      fromPosition_ = outPosition_;
      fromRotation_ = outRotation_;
      fromFieldOfView_ = outFieldOfView_;
      // A blend that interrupts another starts from the mixed pose; a fresh one
      // keeps following the outgoing camera while it stays live.
      blendSource_ = isBlending() ? nullptr : current;
      blendElapsed_ = 0;
      // Must come after blendSource_ is chosen, because isBlending() reads this field.
      blendDuration_ = defaultBlend;
    } else {
      blendSource_ = nullptr;
      blendDuration_ = 0;
    }
    // Set before the callback, so handlers already see the new camera as active.
    active_ = best;
    onCameraActivated.Invoke(best, current);
    best = active_.get();  // a handler may have changed things
  } else if (!best) {
    active_ = nullptr;
  }

  Vector3 position = outPosition_;
  Quaternion rotation = outRotation_;
  float fov = outFieldOfView_;
  if (VirtualCamera* cam = active_.get()) {
    position = cam->transform()->position();
    rotation = cam->transform()->rotation();
    fov = cam->lens.fieldOfView;
    if (blendDuration_ > 0) {
      blendElapsed_ += dt;
      const float t = Mathf::Clamp01(blendElapsed_ / blendDuration_);
      // Smoothstep: t = 0.25 gives 0.0625 * 2.5 = 0.156, a slow start mirrored by a slow end.
      const float w = t * t * (3.0f - 2.0f * t);
      Vector3 fromPos = fromPosition_;
      Quaternion fromRot = fromRotation_;
      float fromFov = fromFieldOfView_;
      // If the outgoing camera stops being live, the blend falls back to the pose captured when it
      // began.
      if (VirtualCamera* src = blendSource_.get(); src && src->isLive()) {
        fromPos = src->transform()->position();
        fromRot = src->transform()->rotation();
        fromFov = src->lens.fieldOfView;
      }
      if (t < 1.0f) {
        position = Vector3::LerpUnclamped(fromPos, position, w);
        rotation = Quaternion::Slerp(fromRot, rotation, w);
        fov = fromFov + (fov - fromFov) * w;
      } else {
        blendDuration_ = 0;
        blendSource_ = nullptr;
      }
    }
  } else if (!hasOutput_) {
    return;  // nothing to show yet: leave the camera where it is
  }
  // Stored without the shake, so jitter does not leak into a later blend or the held pose.
  outPosition_ = position;
  outRotation_ = rotation;
  outFieldOfView_ = fov;
  hasOutput_ = true;

  Vector3 shake;
  if (shakeCount_ > 0) {
    shakeClock_ += dt;
    float strength = 0;
    for (int i = 0; i < shakeCount_;) {
      ShakeState& s = shakes_[i];
      s.elapsed += dt;
      if (s.elapsed >= s.duration) {
        // The last shake fills the gap, and i stays put so the one moved in is also advanced this
        // step.
        s = shakes_[--shakeCount_];
        continue;
      }
      strength += s.amplitude * (1.0f - s.elapsed / s.duration);
      ++i;
    }
    const Vector3 right = rotation * Vector3::right();
    const Vector3 up = rotation * Vector3::up();
    // Both axes at full swing give a length of 1.414; the factor 0.707 brings that back to 1, so
    // the offset stays within the summed strength.
    shake = (right * Jitter(shakeClock_, 0.0f) + up * Jitter(shakeClock_, 1.9f)) * (strength * 0.70710678f);
  }

  transform()->SetPositionAndRotation(position + shake, rotation);
  if (Camera* camera = GetComponent<Camera>()) camera->fieldOfView = fov;
}

}  // namespace fl
