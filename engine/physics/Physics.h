#pragma once
// Game-facing physics functions: gravity, the layer collision matrix and
// queries against the current world.
//
// Every query takes a layer mask (bit n stands for layer n), includes triggers,
// skips disabled colliders and inactive objects, reports each collider at most
// once, and sees transforms as they are now (moves since the last step are
// brought in first). A ray that starts inside a collider does not report it.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/RaycastHit.h"

namespace fl {

class Collider;

class Physics {
 public:
  static constexpr uint32_t AllLayers = 0xFFFFFFFFu;
  static constexpr uint32_t IgnoreRaycastLayer = 1u << 2;
  static constexpr uint32_t DefaultRaycastLayers = ~IgnoreRaycastLayer;

  // Default (0, -9.81, 0).
  static Vector3 gravity();
  static void SetGravity(Vector3 g);

  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);

  // The nearest hit within maxDistance along `direction` (need not be unit length).
  static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask, RaycastHit& hit);
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                      uint32_t layerMask = DefaultRaycastLayers);
  static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                      uint32_t layerMask = DefaultRaycastLayers);
  // Every collider along the ray, nearest first.
  static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                                            uint32_t layerMask = DefaultRaycastLayers);

  // Colliders touching or inside the sphere, in a stable order.
  static std::vector<Collider*> OverlapSphere(Vector3 center, float radius, uint32_t layerMask = AllLayers);
  // Fills `results` without allocating and returns how many it wrote; colliders
  // beyond its size are left out.
  static int OverlapSphere(Vector3 center, float radius, std::span<Collider*> results, uint32_t layerMask = AllLayers);
  static int OverlapSphereNonAlloc(Vector3 center, float radius, std::span<Collider*> results,
                                   uint32_t layerMask = AllLayers) {
    return OverlapSphere(center, radius, results, layerMask);
  }
  static bool CheckSphere(Vector3 center, float radius, uint32_t layerMask = DefaultRaycastLayers);

  static void SyncTransforms();
};

}  // namespace fl
