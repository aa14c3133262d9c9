#pragma once
// Base of the shapes that take part in physics: solid colliders block bodies and
// report collisions, triggers only report overlaps. A collider belongs to the
// nearest enabled Rigidbody on its own object or an ancestor; without one it is
// static. It leaves the world when disabled, deactivated or destroyed (with no
// exit messages) and comes back when enabled again.
#include "engine/core/Component.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/ColliderShape.h"

namespace fl {

class PhysicsWorld;
class Rigidbody;
namespace detail {
struct ColliderProxy;
}

class Collider : public Behaviour {
 public:
  ~Collider() override;

  // A trigger reports OnTriggerEnter/Stay/Exit and lets everything pass through.
  // Switching at run time makes the collider start afresh: overlaps it had end
  // without exit messages and are entered again.
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);

  // The body this collider moves with; null for a static collider.
  Rigidbody* attachedRigidbody() const;
  // World box around the shape, from the current transform.
  Bounds bounds() const;
  // The shape placed in the world from the current transform.
  PlacedShape placedShape() const;

 protected:
  void OnEnable() final;
  void OnDisable() final;
  // The collider classes call this whenever a size, radius, centre or mesh changes.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  // The shape in the collider's own space, unscaled.
  virtual ColliderShape Describe() const = 0;

  bool isTrigger_ = false;
  PhysicsWorld* world_ = nullptr;           // the world it is registered with; null while out of it
  detail::ColliderProxy* proxy_ = nullptr;  // owned by world_
};

}  // namespace fl
