/*
 * Passes changes to a game object on to the World, whose name and tag lists the searches here
 * read, and keeps the table of layer names. Find and the FindWithTag family skip freed and
 * inactive objects, while TaggedObjects hands out the list as it is. Without a world, searches
 * come back empty and the destroy functions do nothing, but Create, SetActive and AttachComponent
 * go through World::Get.
 */
#include "engine/core/GameObject.h"

#include <array>
#include <unordered_map>

#include "engine/core/World.h"

namespace fl {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
  return World::Get().CreateObject(std::move(name), parent);
}

void GameObject::SetName(std::string n) {
  // A serial of 0 means the world has not registered the object, so the field can be set directly.
  // After that the world must make the change, to keep its lookup by name in step.
  if (World* w = World::TryGet(); w && serial_ != 0)
    w->Rename(this, std::move(n));
  else
    name_ = std::move(n);
}

void GameObject::SetTag(std::string t) {
  if (World* w = World::TryGet(); w && serial_ != 0)
    w->Retag(this, std::move(t));
  else
    tag_ = std::move(t);
}

void GameObject::SetActive(bool active) { World::Get().SetActive(this, active); }

void GameObject::AttachComponent(std::unique_ptr<Component> c) { World::Get().AttachComponent(this, std::move(c)); }

void GameObject::SetLayer(std::string_view layerName) {
  int l = LayerMask::NameToLayer(layerName);
  // An unknown layer name leaves the current layer as it was.
  if (l >= 0) layer_ = l;
}

GameObject* GameObject::Find(std::string_view name) {
  World* w = World::TryGet();
  if (!w) return nullptr;
  size_t slash = name.find('/');
  if (slash != std::string_view::npos) {
    // For "Arm/Hand/Ring", "Arm" must be an active object without a parent, and "Hand/Ring" is
    // looked up from its transform. Roots can share a name, so a miss or an inactive match moves
    // on to the next one.
    std::string_view rootName = name.substr(0, slash);
    for (GameObject* g : w->ObjectsNamed(rootName)) {
      if (g->freed() || g->transform()->parent() || !g->activeInHierarchy()) continue;
      Transform* t = g->transform()->Find(name.substr(slash + 1));
      if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
    }
    return nullptr;
  }
  for (GameObject* g : w->ObjectsNamed(name))
    if (!g->freed() && g->activeInHierarchy()) return g;
  return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  World* w = World::TryGet();
  if (!w) return nullptr;
  for (GameObject* g : w->ObjectsTagged(tag))
    if (!g->freed() && g->activeInHierarchy()) return g;
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  // The result is the caller's own copy, so creating or retagging objects does not disturb a loop
  // over it, unlike the list from TaggedObjects.
  std::vector<GameObject*> out;
  World* w = World::TryGet();
  if (!w) return out;
  for (GameObject* g : w->ObjectsTagged(tag))
    if (!g->freed() && g->activeInHierarchy()) out.push_back(g);
  return out;
}

const std::vector<GameObject*>& GameObject::TaggedObjects(std::string_view tag) {
  // A reference is returned, so the empty fallback must be static to outlive the call.
  static const std::vector<GameObject*> none;
  World* w = World::TryGet();
  return w ? w->ObjectsTagged(tag) : none;
}

const std::vector<std::vector<Component*>>& detail::ComponentsByClass() {
  static const std::vector<std::vector<Component*>> none;
  World* w = World::TryGet();
  return w ? w->componentsByClass() : none;
}

const std::vector<GameObject*>& AllGameObjects() {
  static const std::vector<GameObject*> none;
  World* w = World::TryGet();
  return w ? w->objects() : none;
}

void Destroy(Object* obj, float seconds) {
  if (World* w = World::TryGet()) w->Destroy(obj, seconds);
}

void DestroyImmediate(Object* obj) {
  if (World* w = World::TryGet()) w->DestroyImmediate(obj);
}

void DontDestroyOnLoad(Object* obj) {
  World* w = World::TryGet();
  if (!w || !obj) return;
  // A component stands for the game object it is attached to; other kinds of Object are ignored.
  if (auto* go = dynamic_cast<GameObject*>(obj))
    w->MarkKeepAlive(go);
  else if (auto* c = dynamic_cast<Component*>(obj))
    w->MarkKeepAlive(c->gameObject());
}

// ---- layers --------------------------------------------------------------

namespace {
std::array<std::string, 32>& LayerNames() {
  // Built on first use, so names can be set even during static initialisation. Layers 3 and 6 to
  // 31 start out unnamed.
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}
}  // namespace

void LayerMask::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer >= 32) return;
  LayerNames()[static_cast<size_t>(layer)] = std::move(name);
}

int LayerMask::NameToLayer(std::string_view name) {
  auto& n = LayerNames();
  // Unnamed slots are skipped, so an empty name gives -1 instead of matching one of them. When two
  // layers share a name, the lower number wins.
  for (int i = 0; i < 32; ++i)
    if (!n[static_cast<size_t>(i)].empty() && n[static_cast<size_t>(i)] == name) return i;
  return -1;
}

const std::string& LayerMask::LayerToName(int layer) {
  static const std::string empty;
  if (layer < 0 || layer >= 32) return empty;
  return LayerNames()[static_cast<size_t>(layer)];
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (auto n : names) {
    int l = NameToLayer(n);
    // Each layer sets the bit of its number: with the default names, "Water" (4) and "UI" (5) give
    // 16 + 32 = 48. The unsigned 1 keeps layer 31 valid.
    if (l >= 0) mask |= 1u << l;
  }
  return mask;
}

}  // namespace fl
