/*
 * Keeps a collider and the PhysicsWorld in step. OnEnable registers it, and later shape or trigger
 * changes are passed on through world_. While world_ is null they only change the collider's own
 * fields, which Describe reads whenever a placed shape is asked for.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace fl {

Collider::~Collider() {
  // OnDisable has normally taken it out already; this covers teardown orders
  // where it did not run.
  if (world_) world_->UnregisterCollider(this);
}

void Collider::SetIsTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  if (world_) world_->ColliderRoleChanged(this);
}

void Collider::ShapeChanged() {
  if (world_) world_->ColliderShapeChanged(this);
}

// Walks up the parents on each call and caches nothing, so a body enabled or a parent changed in
// between shows at once.
Rigidbody* Collider::attachedRigidbody() const {
  for (Transform* t = transform(); t; t = t->parent()) {
    for (auto& c : t->gameObject()->components()) {
      auto* body = ComponentCast<Rigidbody>(c.get());
      if (body && body->isActiveAndEnabled()) return body;
    }
  }
  return nullptr;
}

PlacedShape Collider::placedShape() const {
  const Transform* t = transform();
  return PlacedShape::Make(Describe(), t->position(), t->rotation(), t->lossyScale());
}

Bounds Collider::bounds() const { return placedShape().bounds(); }

void Collider::OnEnable() { Engine::Get().GetModule<PhysicsWorld>().RegisterCollider(this); }

void Collider::OnDisable() {
  if (world_) world_->UnregisterCollider(this);
}

}  // namespace fl
