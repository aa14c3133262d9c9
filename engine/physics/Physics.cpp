/*
 * Forwards the static physics calls to the engine's PhysicsWorld module, fetched anew on each
 * call, so no state is kept here. The Raycast overloads differ only in argument order and in
 * whether they want hit details.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"

namespace fl {

namespace {
PhysicsWorld& Module() { return Engine::Get().GetModule<PhysicsWorld>(); }
}  // namespace

Transform* Collision::transform() const { return gameObject ? gameObject->transform() : nullptr; }

Vector3 Physics::gravity() { return Module().gravity(); }
void Physics::SetGravity(Vector3 g) { Module().SetGravity(g); }

// Layers outside 0 to 31 are logged and ignored. A change reaches contact filtering at the next
// step.
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) { Module().IgnoreLayerCollision(a, b, ignore); }
bool Physics::GetIgnoreLayerCollision(int a, int b) { return Module().GetIgnoreLayerCollision(a, b); }

// On a miss `hit` keeps its earlier contents, so read it only after true.
bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask, RaycastHit& hit) {
  return Module().Raycast(origin, direction, maxDistance, layerMask, &hit);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask) {
  return Module().Raycast(origin, direction, maxDistance, layerMask, &hit);
}

// The null pointer asks for the yes or no answer without filling in a hit.
bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask) {
  return Module().Raycast(origin, direction, maxDistance, layerMask, nullptr);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask) {
  std::vector<RaycastHit> hits;
  Module().RaycastAll(origin, direction, maxDistance, layerMask, hits);
  return hits;
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, uint32_t layerMask) {
  std::vector<Collider*> out;
  Module().OverlapSphere(center, radius, layerMask, out);
  return out;
}

int Physics::OverlapSphere(Vector3 center, float radius, std::span<Collider*> results, uint32_t layerMask) {
  return Module().OverlapSphere(center, radius, layerMask, results);
}

// Collects and sorts every match as OverlapSphere does, so it is no cheaper than filling a span.
bool Physics::CheckSphere(Vector3 center, float radius, uint32_t layerMask) {
  return Module().CheckSphere(center, radius, layerMask);
}

// Brings over moved transforms and changed colliders without stepping; queued MovePosition and
// MoveRotation targets wait for the next step.
void Physics::SyncTransforms() { Module().SyncTransforms(); }

}  // namespace fl
