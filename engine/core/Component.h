#pragma once
// Components are the parts of a game object; behaviours are components with an
// `enabled` switch and the lifecycle hooks the engine calls.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace fl {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
 public:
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

 protected:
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

 private:
  friend class World;
  bool enabled_ = true;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool startQueued_ = false;
  // Live routines it owns, linked through RoutineTask::nextOfOwner.
  RoutineTask* routines_ = nullptr;
  size_t updateIndex_ = static_cast<size_t>(-1);  // slot in the world's update list
};

}  // namespace fl
