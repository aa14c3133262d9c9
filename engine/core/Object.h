#pragma once
// Base of every engine object (game objects, components), and the weak reference
// `Ref<T>` that the rest of the code holds across frames.
#include <cstdint>
#include <string>
#include <type_traits>

namespace fl {

class Object;

namespace detail {
// Builds an object that stays out of the object table (engine-internal probes).
struct Unlisted {
  explicit Unlisted() = default;
};
}  // namespace detail

// Process-wide table of live objects. A slot's generation grows every time the
// object in it is freed, so an old (index, generation) pair never matches again,
// even across engine instances.
class ObjectTable {
 public:
  static uint32_t Register(Object* obj, uint32_t& generationOut);
  static void Unregister(uint32_t index);
  static Object* Lookup(uint32_t index, uint32_t generation);
  static size_t LiveCount();
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Stable for the object's whole life; never reused together with the generation.
  uint32_t id() const { return id_; }
  uint32_t generation() const { return generation_; }

  // The game object's name for game objects and components.
  virtual const std::string& name() const;
  virtual void SetName(std::string n);

  // True from Destroy until the object is freed at the end of the frame.
  bool IsDestroyPending() const { return destroyPending_; }

 protected:
  explicit Object(detail::Unlisted) {}

 private:
  friend class World;
  uint32_t id_ = 0;  // 0 once the world has freed the object (its memory may live to the frame end)
  uint32_t generation_ = 0;
  bool destroyPending_ = false;  // in the world's pending-destroy list
  double destroyAt_ = 0;         // game time the pending destroy is due
};

// Weak reference: tests false once the object has really been destroyed (freed at
// the end of the frame of its Destroy). T may be an interface that components
// implement; the cast is then checked at each access.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Set(p); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) {
    Set(o.get());
  }

  Ref& operator=(T* p) {
    Set(p);
    return *this;
  }
  Ref& operator=(std::nullptr_t) {
    index_ = 0;
    generation_ = 0;
    return *this;
  }

  T* get() const {
    if (index_ == 0) return nullptr;
    Object* o = ObjectTable::Lookup(index_, generation_);
    if (!o) return nullptr;
    if constexpr (std::is_base_of_v<Object, T>) {
      return static_cast<T*>(o);
    } else {
      return dynamic_cast<T*>(o);
    }
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }

  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

  uint32_t index() const { return index_; }

 private:
  void Set(T* p) {
    if (!p) {
      index_ = 0;
      generation_ = 0;
      return;
    }
    const Object* o;
    if constexpr (std::is_base_of_v<Object, T>) {
      o = p;
    } else {
      o = dynamic_cast<const Object*>(p);
    }
    if (!o) {
      index_ = 0;
      generation_ = 0;
      return;
    }
    index_ = o->id();
    generation_ = o->generation();
  }
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace fl
