/*
 * Forwards component calls to the owning game object, and behaviour calls to the World, which runs
 * the enabling and the routines. Invoke and InvokeRepeating wrap a plain function in a small
 * coroutine and pass it to StartCoroutine, so they stop under the same rules as other routines.
 * Name and tag calls need an attached component; transform() and isActiveAndEnabled() also work
 * before that.
 */
#include "engine/core/Component.h"

#include <typeindex>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace fl {

uint32_t detail::ClassIdOf(const std::type_info& type) {
  static std::unordered_map<std::type_index, uint32_t> ids;
  // The size is read before the insertion, so the first class gets 1 and the second 2. A known
  // type keeps its id.
  auto [it, added] = ids.try_emplace(std::type_index(type), static_cast<uint32_t>(ids.size() + 1));
  return it->second;
}

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const { return gameObject_->name(); }

void Component::SetName(std::string n) { gameObject_->SetName(std::move(n)); }

const std::string& Component::tag() const { return gameObject_->tag(); }

bool Component::CompareTag(std::string_view t) const { return gameObject_->CompareTag(t); }

Behaviour::Behaviour() = default;

void Behaviour::SetEnabled(bool e) {
  if (World* w = World::TryGet())
    w->SetBehaviourEnabled(this, e);
  else
    enabled_ = e;
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject() && gameObject()->activeInHierarchy(); }

Coroutine Behaviour::StartCoroutine(Routine routine) { return World::Get().StartRoutine(this, std::move(routine)); }

void Behaviour::StopCoroutine(Coroutine c) { World::Get().StopRoutine(this, c); }

void Behaviour::StopAllCoroutines() { World::Get().StopRoutines(this); }

namespace {
// Taken by value, so the coroutine's own frame keeps `fn` alive while it is suspended.
Routine InvokeAfter(std::function<void()> fn, float seconds) {
  co_await WaitForSeconds{seconds};
  fn();
}
Routine InvokeEvery(std::function<void()> fn, float first, float period) {
  co_await WaitForSeconds{first};
  for (;;) {
    fn();
    // A period of zero or less calls `fn` once per frame; the loop must suspend on each pass or it
    // would never return.
    if (period <= 0) co_await NextFrame{};
    else co_await WaitForSeconds{period};
  }
}
}  // namespace

Coroutine Behaviour::Invoke(std::function<void()> fn, float seconds) {
  return StartCoroutine(InvokeAfter(std::move(fn), seconds));
}

Coroutine Behaviour::InvokeRepeating(std::function<void()> fn, float firstDelay, float period) {
  return StartCoroutine(InvokeEvery(std::move(fn), firstDelay, period));
}

}  // namespace fl
