#pragma once
// A body that physics moves: with gravity, velocity, forces and contacts
// (dynamic), or following its transform and pushing others (kinematic). The
// colliders on its object and on descendants without a body of their own belong
// to it and never touch each other. Dynamic bodies write their pose back to the
// transform after each physics step; moving the transform by code teleports the
// body. The body takes part while it is enabled and its object is active.
//
// Design note: the centre of mass is the object's origin and the inertia comes
// from the box around the body's solid colliders, which is plenty for the game's
// figures, crates and projectiles.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace fl {

class PhysicsWorld;
namespace detail {
struct BodyProxy;
}

enum class ForceMode : uint8_t {
  Force,           // newtons, over the next step (mass matters)
  Acceleration,    // metres per second squared, over the next step (mass ignored)
  Impulse,         // newton seconds, at once (mass matters)
  VelocityChange,  // metres per second, at once (mass ignored)
};

// Axes a body may not move along or turn about (world axes). Flags combine with |.
enum class RigidbodyConstraints : uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
  FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
  return static_cast<RigidbodyConstraints>(~static_cast<uint32_t>(a) &
                                           static_cast<uint32_t>(RigidbodyConstraints::FreezeAll));
}
// True when every flag of `flags` is set in `c`.
constexpr bool HasConstraint(RigidbodyConstraints c, RigidbodyConstraints flags) { return (c & flags) == flags; }

class Rigidbody : public Behaviour {
 public:
  ~Rigidbody() override;

  // Kilograms, above zero.
  float mass() const { return mass_; }
  void SetMass(float kg);
  // Linear slow-down per second: each step the velocity is divided by (1 + drag * dt).
  float drag() const { return drag_; }
  void SetDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float d);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool g);
  // A kinematic body ignores forces and gravity and follows its transform (or
  // MovePosition); it still pushes dynamic bodies and reports contacts.
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool k);
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints c);

  // Metres per second. Frozen axes read and stay zero.
  Vector3 velocity() const;
  void SetVelocity(Vector3 v);
  // Radians per second about the world axes.
  Vector3 angularVelocity() const;
  void SetAngularVelocity(Vector3 w);
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

  // The body's pose is its transform's world pose.
  Vector3 position() const;
  void SetPosition(Vector3 p);  // teleports at once
  Quaternion rotation() const;
  void SetRotation(Quaternion q);
  // Moves the body there at the next physics step; a kinematic body gets the
  // matching velocity, so it pushes what it meets on the way.
  void MovePosition(Vector3 p);
  void MoveRotation(Quaternion q);

 protected:
  void OnEnable() final;
  void OnDisable() final;

 private:
  friend class PhysicsWorld;

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  // While out of the world the velocities live here; inside it, in the world.
  Vector3 velocity_;
  Vector3 angularVelocity_;
  bool hasMovePosition_ = false;
  bool hasMoveRotation_ = false;
  Vector3 movePosition_;
  Quaternion moveRotation_;
  PhysicsWorld* world_ = nullptr;       // the world it is registered with; null while out of it
  detail::BodyProxy* proxy_ = nullptr;  // owned by world_
};

}  // namespace fl
