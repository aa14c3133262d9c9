#pragma once
// Small pieces shared by the direct-steering unit controllers and their projectiles.
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/RaycastHit.h"

namespace fl {

namespace steering {

// Animator states of the living model (child 0).
inline constexpr const char* kRun = "run";
inline constexpr const char* kIdle = "idle";
inline constexpr const char* kFire = "fire";
inline constexpr const char* kFireRun = "firerun";

inline constexpr float kArrivalDistance = 0.2f;   // metres left on the path that count as arrived
inline constexpr float kEnemySightRange = 10.0f;  // enemies pick and keep targets within this
inline constexpr float kProjectileSpeed = 25.0f;  // metres per second, all direct-steering rounds

// Plays `state` on the animator of child 0 unless it plays it already.
void PlayOnModel(Transform* unit, const char* state);
// The death of a unit: the dead body (child 2) and the death effect (child 1) are
// shown and left in the world where they are, the living model (child 0) hidden.
void ReleaseDeathChildren(Transform* unit);
// The object of a uniformly random collider on `layers` within `radius` of `at`, or null.
GameObject* RandomColliderObject(Vector3 at, float radius, uint32_t layers);
// One frame of a round's flight: turns to look at `target` and moves straight
// toward (target x, 1, target z) by at most kProjectileSpeed x frame time,
// landing exactly on that point when it is closer than one step. Then casts the
// round's ray along its forward axis on `layers`: `reach` metres beyond the
// distance just flown, from where the frame began, so a step longer than the ray
// cannot carry the round through a body unseen. True with `hit` on a hit.
bool FlyAndLook(Transform* round, const Transform* target, float reach, uint32_t layers, RaycastHit& hit);
// Shows one uniformly random child of `parent` among those not equal to `skip`
// (-1: none skipped) and hides the other candidates; returns the shown one.
Transform* ShowOneRandomChild(Transform* parent, int skip);

// Refills `zones` with the objects tagged "enemzone" and picks one for a unit at
// `here`: the first zone is the starting candidate even when it is empty; a later
// zone wins only when it is strictly nearer and still has units (child 0 is no
// unit). `distance` ends as the chosen zone's distance, and `onCloser(zone)` runs
// each time a nearer zone takes over. Null (distance untouched) without zones.
template <class F>
Transform* ChooseZone(Vector3 here, std::vector<Ref<GameObject>>& zones, float& distance, F&& onCloser);
void CollectZones(std::vector<Ref<GameObject>>& zones);

template <class F>
Transform* ChooseZone(Vector3 here, std::vector<Ref<GameObject>>& zones, float& distance, F&& onCloser) {
  CollectZones(zones);
  if (zones.empty()) return nullptr;
  Transform* chosen = zones.front()->transform();
  distance = Vector3::Distance(here, chosen->position());
  for (const Ref<GameObject>& z : zones) {
    Transform* zt = z->transform();
    const float d = Vector3::Distance(here, zt->position());
    if (d < distance && zt->childCount() > 1) {
      distance = d;
      chosen = zt;
      onCloser(zt);
    }
  }
  return chosen;
}

}  // namespace steering

}  // namespace fl
