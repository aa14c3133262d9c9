#pragma once
// A game object: name, tag, layer, activation and an ordered list of components,
// with its Transform always first.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace fl {

class GameObject : public Object {
 public:
  // Creates an active object in the current scene, under `parent` when given.
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);

  const std::string& name() const override { return name_; }
  void SetName(std::string n) override;
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t);
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void SetLayer(int l) { layer_ = l; }
  void SetLayer(std::string_view layerName);

  Transform* transform() const { return transform_; }
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // Adds a component. On an active object Awake and OnEnable run before this returns
  // (except while a scene or template is being built: then they run when it is done).
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }

  template <class T> T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T> std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    return out;
  }
  // Depth first in child order, starting with this object.
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* ch : transform_->children())
      if (auto* t = ch->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // This object first, then its ancestors.
  template <class T> T* GetComponentInParent(bool includeInactive = false) const {
    for (const GameObject* g = this; g; g = g->transform_->parent() ? g->transform_->parent()->gameObject() : nullptr) {
      if (!includeInactive && !g->activeInHierarchy_) continue;
      if (auto* t = g->GetComponent<T>()) return t;
    }
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // True when the object survives single-mode scene loads (DontDestroyOnLoad).
  bool keepAliveFlag() const { return keepAlive_; }
  // True once a destroy has run its callbacks and taken it out of the world: its
  // Ref tests false, searches skip it, its memory stays until the end of the frame.
  bool freed() const { return freed_; }
  // Grows with every object the world creates: the order searches report objects in.
  uint64_t creationSerial() const { return serial_; }

  // Searches of the scene (and the kept-alive objects). Only active objects are
  // found, as the names say; objects destroyed this frame are still found.
  static GameObject* Find(std::string_view name);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
  // Every object carrying `tag`, active or not, in creation order, without a copy.
  // Objects freed this frame may still be listed (check freed()); the list is
  // only valid until the next object is created, renamed, retagged or destroyed.
  static const std::vector<GameObject*>& TaggedObjects(std::string_view tag);

  ~GameObject() override;

 private:
  friend class World;
  GameObject(std::string name);
  void AttachComponent(std::unique_ptr<Component> c);
  template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    for (Transform* ch : transform_->children()) ch->gameObject()->CollectInChildren<T>(out, includeInactive);
  }

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool keepAlive_ = false;    // DontDestroyOnLoad
  bool inBuildList_ = false;  // waiting for the end of a build scope
  bool beingDestroyed_ = false;
  bool freed_ = false;  // callbacks done, out of the world; memory goes at the end of the frame
  uint32_t sceneHandle_ = 0;  // the scene load that created it
  uint64_t serial_ = 0;       // creation order, from 1
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> std::vector<T*> Component::GetComponents() const { return gameObject_->GetComponents<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inc) const {
  return gameObject_->GetComponentInChildren<T>(inc);
}
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool inc) const {
  return gameObject_->GetComponentsInChildren<T>(inc);
}
template <class T> T* Component::GetComponentInParent(bool inc) const {
  return gameObject_->GetComponentInParent<T>(inc);
}

// Named layers 0-31 and masks built from names.
class LayerMask {
 public:
  static void SetLayerName(int layer, std::string name);
  static int NameToLayer(std::string_view name);  // -1 when unknown
  static const std::string& LayerToName(int layer);
  // Mask with the bits of the named layers; unknown names are ignored.
  static uint32_t GetMask(std::initializer_list<std::string_view> names);
  static constexpr uint32_t Everything = 0xFFFFFFFFu;
};

// Object lifetime, usable from anywhere.
// Marks the object (game object or component) for removal at the end of this
// frame, or after `seconds` of game time; the earliest pending time wins.
void Destroy(Object* obj, float seconds = 0.0f);
// Removes at once (OnDisable/OnDestroy run now); cancels a pending timed destroy.
void DestroyImmediate(Object* obj);
// Keeps the object's root alive across scene loads.
void DontDestroyOnLoad(Object* obj);

template <class T> T* FindObjectOfType(bool includeInactive = false);
template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false);

// Every game object of the world in creation order (for searches and tools).
// While a destroy pass runs it may still hold objects freed by it (see freed()).
const std::vector<GameObject*>& AllGameObjects();

namespace detail {
// The world's components by most-derived class id, each list ordered as the
// objects were created and then as the components were added. Entries whose
// id() is 0 were destroyed this frame and are skipped by every search.
const std::vector<std::vector<Component*>>& ComponentsByClass();
// Grows whenever some class list of some world gains its first entry (or a world
// comes or goes): while it stands still, no class a search has not yet been able
// to test can have entered the lists.
inline uint64_t classListEpoch = 1;
// The classes whose components are T, as far as the lists can tell, in id order;
// worked out again only when classListEpoch has moved.
template <class T> const std::vector<uint32_t>& ClassesOf(const std::vector<std::vector<Component*>>& lists) {
  static uint64_t epoch = 0;
  static std::vector<uint32_t> ids;
  if (epoch != classListEpoch) {
    epoch = classListEpoch;
    ids.clear();
    for (uint32_t id = 1; id < lists.size(); ++id)
      if (!lists[id].empty() && ComponentCast<T>(lists[id].front())) ids.push_back(id);
  }
  return ids;
}
inline bool Searchable(const Component* c, bool includeInactive) {
  if (c->id() == 0) return false;
  const GameObject* g = c->gameObject();
  return !g->freed() && (includeInactive || g->activeInHierarchy());
}
// Search order: creation order of the objects, then the order of their components.
inline bool SearchOrderLess(const Component* a, const Component* b) {
  const uint64_t ga = a->gameObject()->creationSerial(), gb = b->gameObject()->creationSerial();
  return ga != gb ? ga < gb : a->creationSerial() < b->creationSerial();
}
}  // namespace detail

// Both searches read the per-class lists, so they cost the number of classes
// plus the matches, not the number of objects in the scene.
template <class T> T* FindObjectOfType(bool includeInactive) {
  const auto& lists = detail::ComponentsByClass();
  Component* best = nullptr;
  for (uint32_t id : detail::ClassesOf<T>(lists)) {
    for (Component* c : lists[id]) {
      if (best && !detail::SearchOrderLess(c, best)) break;
      if (detail::Searchable(c, includeInactive)) {
        best = c;
        break;
      }
    }
  }
  return best ? ComponentCast<T>(best) : nullptr;
}
// Appends to `out` (which it does not clear), so a caller can keep its buffer.
template <class T> void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) {
  const auto& lists = detail::ComponentsByClass();
  const size_t first = out.size();
  int classesFound = 0;
  for (uint32_t id : detail::ClassesOf<T>(lists)) {
    const std::vector<Component*>& list = lists[id];
    const size_t before = out.size();
    for (Component* c : list)
      if (detail::Searchable(c, includeInactive)) out.push_back(ComponentCast<T>(c));
    if (out.size() > before) ++classesFound;
  }
  if (classesFound > 1) {
    // Several classes matched: merge their lists into search order.
    std::vector<Component*> found;
    found.reserve(out.size() - first);
    for (size_t i = first; i < out.size(); ++i) found.push_back(dynamic_cast<Component*>(out[i]));
    std::sort(found.begin(), found.end(), detail::SearchOrderLess);
    for (size_t i = 0; i < found.size(); ++i) out[first + i] = ComponentCast<T>(found[i]);
  }
}
template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  FindObjectsOfType<T>(out, includeInactive);
  return out;
}

}  // namespace fl
