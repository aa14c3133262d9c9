/*
 * Holds a body's settings and passes each change on to the physics world it is registered with.
 * Enabling registers the body and disabling unregisters it; world_ is null in between, and that
 * pointer decides the path calls take. With a world, velocities are read and written there;
 * without one, the stored fields serve instead. Setters store the new value before notifying the
 * world, because the notification carries only the body pointer.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

namespace fl {

namespace {
// Zeroes each component whose flag is set: (3, 4, 5) with only the y flag frozen becomes (3, 0,
// 5).
Vector3 Mask(Vector3 v, RigidbodyConstraints c, RigidbodyConstraints fx, RigidbodyConstraints fy,
             RigidbodyConstraints fz) {
  if (HasConstraint(c, fx)) v.x = 0;
  if (HasConstraint(c, fy)) v.y = 0;
  if (HasConstraint(c, fz)) v.z = 0;
  return v;
}
Vector3 MaskLinear(Vector3 v, RigidbodyConstraints c) {
  return Mask(v, c, RigidbodyConstraints::FreezePositionX, RigidbodyConstraints::FreezePositionY,
              RigidbodyConstraints::FreezePositionZ);
}
Vector3 MaskAngular(Vector3 v, RigidbodyConstraints c) {
  return Mask(v, c, RigidbodyConstraints::FreezeRotationX, RigidbodyConstraints::FreezeRotationY,
              RigidbodyConstraints::FreezeRotationZ);
}
}  // namespace

Rigidbody::~Rigidbody() {
  // Covers a body destroyed while still registered, so the world does not keep a dangling pointer.
  if (world_) world_->UnregisterBody(this);
}

void Rigidbody::SetMass(float kg) {
  // The floor keeps the mass above zero, since AddForce divides by it.
  mass_ = std::max(kg, 1e-6f);
  if (world_) world_->BodySettingsChanged(this);
}

void Rigidbody::SetDrag(float d) {
  drag_ = std::max(d, 0.0f);
  if (world_) world_->BodySettingsChanged(this);
}

void Rigidbody::SetAngularDrag(float d) {
  angularDrag_ = std::max(d, 0.0f);
  if (world_) world_->BodySettingsChanged(this);
}

void Rigidbody::SetUseGravity(bool g) {
  if (useGravity_ == g) return;
  useGravity_ = g;
  if (world_) world_->BodySettingsChanged(this);
}

void Rigidbody::SetIsKinematic(bool k) {
  if (isKinematic_ == k) return;
  isKinematic_ = k;
  if (world_) world_->BodyKinematicChanged(this);
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
  // Bits outside the six axis flags are dropped.
  constraints_ = c & RigidbodyConstraints::FreezeAll;
  velocity_ = MaskLinear(velocity_, constraints_);
  angularVelocity_ = MaskAngular(angularVelocity_, constraints_);
  if (world_) world_->BodySettingsChanged(this);
}

Vector3 Rigidbody::velocity() const { return world_ ? world_->BodyVelocity(this) : velocity_; }

void Rigidbody::SetVelocity(Vector3 v) {
  // Masking before the branch keeps frozen axes at zero on both paths.
  v = MaskLinear(v, constraints_);
  if (world_)
    world_->SetBodyVelocity(this, v);
  else
    velocity_ = v;
}

Vector3 Rigidbody::angularVelocity() const { return world_ ? world_->BodyAngularVelocity(this) : angularVelocity_; }

void Rigidbody::SetAngularVelocity(Vector3 w) {
  w = MaskAngular(w, constraints_);
  if (world_)
    world_->SetBodyAngularVelocity(this, w);
  else
    angularVelocity_ = w;
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  if (isKinematic_) return;
  if (world_) {
    world_->AddBodyForce(this, force, mode);
    return;
  }
  // Out of the world only the instant kinds can act; they change the stored velocity.
  if (mode == ForceMode::Impulse) velocity_ += MaskLinear(force / mass_, constraints_);
  // With mass 2, an impulse of 10 along a free axis adds 5, while a velocity change of 10 adds 10.
  // Force and Acceleration are dropped here.
  if (mode == ForceMode::VelocityChange) velocity_ += MaskLinear(force, constraints_);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  // Unlike AddForce, even the instant kinds are lost while out of the world.
  if (isKinematic_ || !world_) return;
  world_->AddBodyTorque(this, torque, mode);
}

Vector3 Rigidbody::position() const { return transform()->position(); }
void Rigidbody::SetPosition(Vector3 p) { transform()->SetPosition(p); }
Quaternion Rigidbody::rotation() const { return transform()->rotation(); }
void Rigidbody::SetRotation(Quaternion q) { transform()->SetRotation(q); }

void Rigidbody::MovePosition(Vector3 p) {
  // The request is kept even without a world; a later call overwrites the earlier target.
  hasMovePosition_ = true;
  movePosition_ = p;
  if (world_) world_->BodyMoveQueued(this);
}

void Rigidbody::MoveRotation(Quaternion q) {
  hasMoveRotation_ = true;
  moveRotation_ = q.normalized();
  if (world_) world_->BodyMoveQueued(this);
}

void Rigidbody::OnEnable() { Engine::Get().GetModule<PhysicsWorld>().RegisterBody(this); }

void Rigidbody::OnDisable() {
  if (world_) world_->UnregisterBody(this);
}

}  // namespace fl
