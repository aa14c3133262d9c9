/*
 * Stateless helpers for units and rounds that are moved by setting their positions: model
 * animation, death pieces, random picks, projectile flight and the list of active enemy zones. The
 * unit helpers depend on child order, with the model at 0, the effect at 1 and the body at 2.
 */
#include "game/units/DirectSteering.h"

#include <array>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/core/Tags.h"

namespace fl::steering {

void PlayOnModel(Transform* unit, const char* state) {
  Transform* model = unit->GetChild(0);
  if (!model) return;
  auto* anim = model->GetComponent<Animator>();
  // A state already playing is left alone, so callers may ask for it repeatedly.
  if (!anim || anim->IsInState(state)) return;
  anim->Play(state);
}

void ReleaseDeathChildren(Transform* unit) {
  // All three are looked up before any is detached, because detaching one shifts the indices of
  // those after it.
  Transform* model = unit->GetChild(0);
  Transform* effect = unit->GetChild(1);
  Transform* body = unit->GetChild(2);
  if (body) body->gameObject()->SetActive(true);
  if (model) model->gameObject()->SetActive(false);
  if (effect) effect->gameObject()->SetActive(true);
  if (body) body->SetParent(nullptr, true);
  if (effect) effect->SetParent(nullptr, true);
}

GameObject* RandomColliderObject(Vector3 at, float radius, uint32_t layers) {
  std::array<Collider*, 64> found{};
  // Considers at most 64 colliders, and an object with several of them is proportionally likelier
  // to be picked.
  const int n = Physics::OverlapSphere(at, radius, found, layers);
  if (n <= 0) return nullptr;
  return found[static_cast<size_t>(Random::Range(0, n))]->gameObject();
}

// Flies to height 1 at the target's x and z, whatever the target's own height, while the ray
// follows the facing toward the target itself.
bool FlyAndLook(Transform* round, const Transform* target, float reach, uint32_t layers, RaycastHit& hit) {
  const Vector3 tp = target->position();
  const Vector3 point(tp.x, 1.0f, tp.z);
  round->LookAt(target);
  const Vector3 from = round->position();
  const Vector3 to = point - from;
  const float step = kProjectileSpeed * Time::deltaTime;
  const float length = to.magnitude();
  // The last step is cut to the remaining distance, which also keeps a zero length out of the
  // division below.
  const float flown = length <= step ? length : step;
  round->SetPosition(length <= step ? point : from + to * (step / length));
  // Cast from the position before the move, so a collider crossed during this step is still found:
  // 0.5 flown with reach 0.3 looks 0.8 ahead.
  return Physics::Raycast(from, round->forward(), flown + reach, layers, hit);
}

Transform* ShowOneRandomChild(Transform* parent, int skip) {
  const int count = parent->childCount();
  // The pick counts only unskipped children: with 4 children, skip 1 and pick 2, child 3 is shown.
  // The skipped child keeps its active state.
  const int candidates = count - ((skip >= 0 && skip < count) ? 1 : 0);
  if (candidates <= 0) return nullptr;
  int pick = Random::Range(0, candidates);
  Transform* shown = nullptr;
  for (int i = 0, k = 0; i < count; ++i) {
    if (i == skip) continue;
    Transform* child = parent->GetChild(i);
    const bool show = k++ == pick;
    child->gameObject()->SetActive(show);
    if (show) shown = child;
  }
  return shown;
}

void CollectZones(std::vector<Ref<GameObject>>& zones) {
  zones.clear();
  // The tag list itself (no temporary copy): this runs every fight frame for every ally.
  for (GameObject* z : GameObject::TaggedObjects(tags::kEnemyZone))
    if (!z->freed() && z->activeInHierarchy()) zones.emplace_back(z);
}

}  // namespace fl::steering
