#pragma once
// Components are the parts of a game object; behaviours are components with an
// `enabled` switch and the lifecycle hooks the engine calls.
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace fl {

class GameObject;
class Transform;
class Collider;
struct Collision;
class Component;

namespace detail {
// Dense id (from 1) of a component's most-derived class.
uint32_t ClassIdOf(const std::type_info& type);
// Component lookups cache, per requested type and per component class, the
// offset from the Component to the requested type, or one of these marks.
inline constexpr std::ptrdiff_t kCastUnknown = PTRDIFF_MIN;
inline constexpr std::ptrdiff_t kCastNone = PTRDIFF_MIN + 1;
template <class T> inline std::vector<std::ptrdiff_t> castTable;
template <class T> T* LearnCast(Component* c, uint32_t classId);
}  // namespace detail

// `dynamic_cast<T*>(c)` for a component, answered from a per-class table after
// the first lookup of each (class, T) pair.
template <class T> T* ComponentCast(Component* c);

class Component : public Object {
 public:
  Component() = default;
  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  const std::string& name() const override;
  void SetName(std::string n) override;
  const std::string& tag() const;
  bool CompareTag(std::string_view t) const;

  template <class T> T* GetComponent() const;
  template <class T> std::vector<T*> GetComponents() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent(bool includeInactive = false) const;
  template <class T> bool TryGetComponent(T*& out) const {
    out = GetComponent<T>();
    return out != nullptr;
  }

  // True once Awake has run (the object was active at least once).
  bool awakened() const { return awakened_; }
  // Dense id of this component's most-derived class; 0 until it is attached.
  uint32_t classId() const { return classId_; }
  // Grows with every component attached anywhere: the order searches report them in.
  uint64_t creationSerial() const { return serial_; }

 protected:
  explicit Component(detail::Unlisted u) : Object(u) {}

  // Lifecycle hooks; every one is optional. See World for the exact order.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 public:
  // Physics messages, sent to the behaviours on each collider's own object.
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  virtual void OnTriggerStay(Collider* /*other*/) {}
  virtual void OnTriggerExit(Collider* /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}

 private:
  friend class World;
  friend class GameObject;
  GameObject* gameObject_ = nullptr;
  uint32_t classId_ = 0;  // set when attached to its object
  uint64_t serial_ = 0;   // attach order, from 1
  bool awakened_ = false;
  bool isBehaviour_ = false;
  bool beingDestroyed_ = false;  // its own immediate destroy has begun
};

// A component with an `enabled` switch; disabled behaviours get no Update calls.
// Timed routines belong to a behaviour and stop when its object is deactivated
// or the behaviour is destroyed (disabling alone does not stop them).
class Behaviour : public Component {
 public:
  Behaviour();
  bool enabled() const { return enabled_; }
  void SetEnabled(bool e);
  bool isActiveAndEnabled() const;

  // Timed routines. StartCoroutine runs the routine at once up to its first wait.
  Coroutine StartCoroutine(Routine routine);
  void StopCoroutine(Coroutine c);
  void StopAllCoroutines();
  // Calls `fn` after `seconds` of game time (a routine owned by this behaviour).
  Coroutine Invoke(std::function<void()> fn, float seconds);
  Coroutine InvokeRepeating(std::function<void()> fn, float firstDelay, float period);

  // Internal state, exposed for tests and tools.
  bool started() const { return started_; }
  bool enableCalled() const { return enableCalled_; }

 protected:
  explicit Behaviour(detail::Unlisted u) : Component(u) {}

 private:
  friend class World;
  bool enabled_ = true;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool startQueued_ = false;
  // Live routines it owns, linked through RoutineTask::nextOfOwner.
  RoutineTask* routines_ = nullptr;
  // Slots in the world's FixedUpdate, Update and LateUpdate lists (-1: not listed,
  // its class leaves that hook empty).
  size_t stageIndex_[3] = {static_cast<size_t>(-1), static_cast<size_t>(-1), static_cast<size_t>(-1)};
};

template <class T> T* ComponentCast(Component* c) {
  using Key = std::remove_cv_t<T>;
  if constexpr (std::is_same_v<Key, Component>) {
    return c;
  } else {
    const uint32_t id = c->classId();
    if (id == 0) return dynamic_cast<T*>(c);
    const std::vector<std::ptrdiff_t>& table = detail::castTable<Key>;
    if (id < table.size()) {
      const std::ptrdiff_t offset = table[id];
      if (offset == detail::kCastNone) return nullptr;
      if (offset != detail::kCastUnknown) return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
    }
    return detail::LearnCast<T>(c, id);
  }
}

template <class T> [[gnu::noinline]] T* detail::LearnCast(Component* c, uint32_t classId) {
  std::vector<std::ptrdiff_t>& table = castTable<std::remove_cv_t<T>>;
  T* t = dynamic_cast<T*>(c);
  if (table.size() <= classId) table.resize(classId + 1, kCastUnknown);
  table[classId] = t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c) : kCastNone;
  return t;
}

}  // namespace fl
