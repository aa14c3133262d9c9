#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"

namespace fl {

namespace {
PhysicsWorld& World() { return Engine::Get().GetModule<PhysicsWorld>(); }
}  // namespace

Transform* Collision::transform() const { return gameObject ? gameObject->transform() : nullptr; }

Vector3 Physics::gravity() { return World().gravity(); }
void Physics::SetGravity(Vector3 g) { World().SetGravity(g); }

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) { World().IgnoreLayerCollision(a, b, ignore); }
bool Physics::GetIgnoreLayerCollision(int a, int b) { return World().GetIgnoreLayerCollision(a, b); }

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask, RaycastHit& hit) {
  return World().Raycast(origin, direction, maxDistance, layerMask, &hit);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask) {
  return World().Raycast(origin, direction, maxDistance, layerMask, &hit);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask) {
  return World().Raycast(origin, direction, maxDistance, layerMask, nullptr);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask) {
  std::vector<RaycastHit> hits;
  World().RaycastAll(origin, direction, maxDistance, layerMask, hits);
  return hits;
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, uint32_t layerMask) {
  std::vector<Collider*> out;
  World().OverlapSphere(center, radius, layerMask, out);
  return out;
}

int Physics::OverlapSphere(Vector3 center, float radius, std::span<Collider*> results, uint32_t layerMask) {
  return World().OverlapSphere(center, radius, layerMask, results);
}

bool Physics::CheckSphere(Vector3 center, float radius, uint32_t layerMask) {
  return World().CheckSphere(center, radius, layerMask);
}

void Physics::SyncTransforms() { World().SyncTransforms(); }

}  // namespace fl
