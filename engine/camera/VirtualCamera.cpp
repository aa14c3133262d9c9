/*
 * Registers the camera with CameraSystem while it is enabled and, on each update, moves its
 * transform towards the follow target before turning it to face the look target.
 */
#include "engine/camera/VirtualCamera.h"

#include <cmath>

#include "engine/camera/CameraSystem.h"
#include "engine/core/Transform.h"

namespace fl {

namespace {

// Share of a gap closed in `dt` when `time` closes 99% of it.
float DampFactor(float time, float dt) {
  if (time <= 0.0f) return 1.0f;
  constexpr float kLogResidual = 4.60517019f;  // -ln(0.01)
  // Exponential decay makes the result independent of the step size: with time 1, two steps of 0.5
  // each close 90% and leave 1%, just as one step of 1 does.
  return 1.0f - std::exp(-kLogResidual * dt / time);
}

}  // namespace

void VirtualCamera::OnEnable() {
  snap_ = true;
  stamp_ = Engine::Get().GetModule<CameraSystem>().Register(this);
}

void VirtualCamera::OnDisable() {
  if (Engine* e = Engine::TryGet()) e->GetModule<CameraSystem>().Unregister(this);
}

void VirtualCamera::UpdateCameraState(float dt) {
  Transform* self = transform();
  if (Transform* target = follow.get()) {
    const Vector3 ideal = target->position() + followOffset;
    Vector3 p = ideal;
    if (!snap_) {
      const Vector3 current = self->position();
      const Vector3 gap = ideal - current;
      p = {current.x + gap.x * DampFactor(damping.x, dt), current.y + gap.y * DampFactor(damping.y, dt),
           current.z + gap.z * DampFactor(damping.z, dt)};
    }
    self->SetPosition(p);
  }
  if (Transform* target = lookAt.get()) {
    const Vector3 dir = target->position() - self->position();
    // A target at almost the same position gives no usable direction, so the old rotation stays.
    if (dir.sqrMagnitude() > 1e-8f) self->SetRotation(Quaternion::LookRotation(dir, Vector3::up()));
  }
  snap_ = false;
}

}  // namespace fl
