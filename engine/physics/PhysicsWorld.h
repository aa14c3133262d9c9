#pragma once
// The physics module: keeps every enabled collider and body in a Bullet world and
// runs it at each fixed step, in this order: bring moved transforms and changed
// shapes into the world, step exactly dt (one substep), write dynamic bodies back
// to their transforms, work out which colliders touch, and send the enter, stay
// and exit messages, sorted by the colliders' registration order.
//
// Reporting rules: a pair reports only when at least one side belongs to a body
// (kinematic counts) and their layers may interact; colliders of one body never
// touch each other. Triggers report OnTriggerEnter/Stay/Exit, solid pairs
// OnCollisionEnter/Exit; messages go to every behaviour on each collider's own
// object (disabled ones too) while that object is active. Touching means a
// shape contact at zero or negative distance. A collider that is disabled,
// deactivated or destroyed drops its pairs without exit messages; one that is
// created, enabled or activated inside another gets an enter. A handler may
// disable or destroy colliders: later messages of those colliders are skipped.
//
// Game code uses the Physics functions and the components; this class is the
// engine side. Fetched with Engine::Get().GetModule<PhysicsWorld>().
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/physics/RaycastHit.h"

namespace fl {

class Collider;
class Rigidbody;
enum class ForceMode : uint8_t;

class PhysicsWorld : public EngineModule {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  void OnFixedStep(float dt) override;

  // Gravity for every body with useGravity, metres per second squared.
  Vector3 gravity() const;
  void SetGravity(Vector3 g);

  // The layer collision matrix; by default every layer meets every layer.
  // Layers outside 0-31 are logged and ignored.
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;

  // Queries; see Physics.h for the rules they share.
  bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask, RaycastHit* hit);
  // Every collider along the ray once (its nearest hit), nearest first.
  void RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                  std::vector<RaycastHit>& out);
  // Colliders touching the sphere, each once, in registration order. The span
  // version writes at most results.size() of them and returns how many it wrote.
  void OverlapSphere(Vector3 center, float radius, uint32_t layerMask, std::vector<Collider*>& out);
  int OverlapSphere(Vector3 center, float radius, uint32_t layerMask, std::span<Collider*> results);
  bool CheckSphere(Vector3 center, float radius, uint32_t layerMask);
  // Brings transforms moved since the last step into the world (queries do this
  // by themselves).
  void SyncTransforms();

  // Figures for tools, tests and benchmarks.
  struct Stats {
    int colliders = 0;        // registered
    int bodies = 0;           // registered
    int touchingPairs = 0;    // after the last step
    int collidersSynced = 0;  // brought into the world by the last step (moved or changed)
  };
  Stats stats() const;

  // The Bullet side, private to this module's sources.
  struct Impl;

 private:
  friend class Collider;
  friend class Rigidbody;

  void RegisterCollider(Collider* c);
  void UnregisterCollider(Collider* c);
  void ColliderShapeChanged(Collider* c);
  void ColliderRoleChanged(Collider* c);

  void RegisterBody(Rigidbody* b);
  void UnregisterBody(Rigidbody* b);
  void BodySettingsChanged(Rigidbody* b);
  void BodyMoveQueued(Rigidbody* b);
  void BodyKinematicChanged(Rigidbody* b);
  Vector3 BodyVelocity(const Rigidbody* b) const;
  void SetBodyVelocity(Rigidbody* b, Vector3 v);
  Vector3 BodyAngularVelocity(const Rigidbody* b) const;
  void SetBodyAngularVelocity(Rigidbody* b, Vector3 w);
  void AddBodyForce(Rigidbody* b, Vector3 force, ForceMode mode);
  void AddBodyTorque(Rigidbody* b, Vector3 torque, ForceMode mode);

  std::unique_ptr<Impl> impl_;
};

}  // namespace fl
