#pragma once
// Multicast callback list: the engine's one event type, used by the event hub and
// every manager's callback list.
//
// - Add/Remove by handler identity: an object + member function, or an explicit
//   key for lambdas. Duplicates are allowed and called twice; Remove takes away
//   one occurrence, the most recently added; removing an absent handler is a no-op.
// - Invoke calls a snapshot of the list in subscription order, synchronously.
//   Handlers added or removed during a raise take effect from the next raise.
// - A handler whose owner object has been freed is skipped; an owner destroyed
//   earlier in the same frame is still live and still called.
// - A named list appears in the --trace stream each time it is raised.
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Trace.h"

namespace fl {

// Identity of a handler: an owner id plus up to 16 bytes of member-function pointer
// or an explicit key.
struct HandlerKey {
  uint64_t owner = 0;
  uint64_t a = 0, b = 0;
  bool operator==(const HandlerKey&) const = default;

  static HandlerKey Of(const void* key) {
    HandlerKey k;
    k.a = reinterpret_cast<uintptr_t>(key);
    return k;
  }
};

// Told the name of every named callback list when it is raised (the headless
// watchdog counts the game's level events as progress); null when nobody listens.
inline void (*namedCallbackObserver)(const std::string& name) = nullptr;

template <class... Args>
class Callback {
 public:
  using Fn = std::function<void(Args...)>;

  Callback() = default;
  explicit Callback(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }

  template <class T>
  void Add(T* obj, void (T::*method)(Args...)) {
    Entry e;
    e.key = MemberKey(obj, method);
    e.owner = OwnerRef(obj);
    e.hasOwner = e.owner.index() != 0;
    e.fn = [obj, method](Args... args) { (obj->*method)(std::forward<Args>(args)...); };
    Edit().push_back(std::move(e));
  }
  template <class T>
  void Remove(T* obj, void (T::*method)(Args...)) {
    RemoveKey(MemberKey(obj, method));
  }

  // A lambda or free function under an explicit key (any address the caller owns,
  // typically `this`). With an owner, the handler is skipped once the owner is freed.
  void Add(const void* key, Fn fn, Object* owner = nullptr) {
    Entry e;
    e.key = HandlerKey::Of(key);
    e.owner = Ref<Object>(owner);
    e.hasOwner = owner != nullptr;
    e.fn = std::move(fn);
    Edit().push_back(std::move(e));
  }
  void Remove(const void* key) { RemoveKey(HandlerKey::Of(key)); }

  void Invoke(Args... args) {
    if (!name_.empty() && Trace::enabled()) Trace::Emit("callback", name_, TraceArgs(args...));
    if (namedCallbackObserver && !name_.empty()) namedCallbackObserver(name_);
    if (!entries_ || entries_->empty()) return;
    // The snapshot shares the list; a change made during the raise copies it first.
    std::shared_ptr<const std::vector<Entry>> snapshot = entries_;
    for (const Entry& e : *snapshot) {
      if (e.hasOwner && !e.owner) continue;
      e.fn(args...);
    }
  }
  void operator()(Args... args) { Invoke(args...); }

  int Count() const { return entries_ ? static_cast<int>(entries_->size()) : 0; }
  bool HasSubscribers() const { return entries_ && !entries_->empty(); }
  void Clear() { entries_.reset(); }

 private:
  struct Entry {
    HandlerKey key;
    Ref<Object> owner;
    bool hasOwner = false;
    Fn fn;
  };

  template <class T>
  static Ref<Object> OwnerRef(T* obj) {
    if constexpr (std::is_base_of_v<Object, T>) {
      return Ref<Object>(static_cast<Object*>(obj));
    } else if constexpr (std::is_polymorphic_v<T>) {
      return Ref<Object>(dynamic_cast<Object*>(obj));
    } else {
      return Ref<Object>();
    }
  }
  template <class T, class M>
  static HandlerKey MemberKey(T* obj, M method) {
    static_assert(sizeof(M) <= 16, "member function pointer too large");
    HandlerKey k;
    k.owner = reinterpret_cast<uintptr_t>(obj);
    unsigned char bytes[16] = {};
    std::memcpy(bytes, &method, sizeof(M));
    std::memcpy(&k.a, bytes, 8);
    std::memcpy(&k.b, bytes + 8, 8);
    return k;
  }
  void RemoveKey(const HandlerKey& k) {
    if (!entries_) return;
    for (size_t i = entries_->size(); i-- > 0;) {
      if ((*entries_)[i].key == k) {
        std::vector<Entry>& list = Edit();
        list.erase(list.begin() + static_cast<long>(i));
        return;
      }
    }
  }
  // The list for changing: copied first while a raise (or a copy of this
  // Callback) still shares it.
  std::vector<Entry>& Edit() {
    if (!entries_)
      entries_ = std::make_shared<std::vector<Entry>>();
    else if (entries_.use_count() > 1)
      entries_ = std::make_shared<std::vector<Entry>>(*entries_);
    return *entries_;
  }

  std::string name_;
  // Shared with the snapshots of raises in progress; Invoke itself never copies it.
  std::shared_ptr<std::vector<Entry>> entries_;
};

}  // namespace fl
