/*
 * Keeps templates in a process-wide map and turns them into object trees. Both Instantiate
 * overloads go through one builder, which differs only in whether it applies a world placement.
 * The builder works inside a build scope, so the world holds back Awake and OnEnable until the
 * tree is complete.
 */
#include "engine/core/Prefab.h"

#include <map>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace fl {

namespace {
std::map<std::string, std::unique_ptr<Prefab>, std::less<>>& Registry() {
  static std::map<std::string, std::unique_ptr<Prefab>, std::less<>> r;
  return r;
}

GameObject* BuildCopy(const Prefab* prefab, Transform* parent, bool place, Vector3 position, Quaternion rotation) {
  if (!prefab) {
    Log::Error("Instantiate: the template is missing");
    return nullptr;
  }
  // Must precede Create: its destructor ends the build on return, after the parent and placement
  // are set.
  BuildScope scope;
  GameObject* go = GameObject::Create(prefab->name + "(Clone)");
  if (!prefab->active) go->SetActive(false);
  if (prefab->build) prefab->build(go);
  if (parent) go->transform()->SetParent(parent, false);
  // Placement comes after parenting, which keeps local values. Placed first at x = 1, a copy under
  // an unrotated, unscaled parent at x = 10 would end up at x = 11.
  if (place) go->transform()->SetPositionAndRotation(position, rotation);
  return go;
}
}  // namespace

const Prefab* PrefabRegistry::Register(std::string id, Prefab prefab) {
  auto& r = Registry();
  auto it = r.find(id);
  if (it != r.end()) {
    *it->second = std::move(prefab);  // keep the address: definitions may point at it
    return it->second.get();
  }
  auto p = std::make_unique<Prefab>(std::move(prefab));
  const Prefab* raw = p.get();
  r.emplace(std::move(id), std::move(p));
  return raw;
}

const Prefab* PrefabRegistry::Find(std::string_view id) {
  auto& r = Registry();
  auto it = r.find(id);
  return it == r.end() ? nullptr : it->second.get();
}

// Frees the templates, so pointers obtained from Register or Find must not be used afterwards.
void PrefabRegistry::Clear() { Registry().clear(); }

GameObject* Instantiate(const Prefab* prefab, Vector3 position, Quaternion rotation, Transform* parent) {
  return BuildCopy(prefab, parent, true, position, rotation);
}

GameObject* Instantiate(const Prefab* prefab, Transform* parent) {
  return BuildCopy(prefab, parent, false, {}, {});
}

BuildScope::BuildScope() { World::Get().BeginBuild(); }

BuildScope::~BuildScope() { World::Get().EndBuild(); }

}  // namespace fl
