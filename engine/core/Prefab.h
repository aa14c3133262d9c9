#pragma once
// Object templates: a named builder that assembles an object tree with its
// components and field values. Instantiate builds a fresh copy; Awake and OnEnable
// of the whole copy run before Instantiate returns (when the template is active),
// so the caller can still set fields that Start reads.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"

namespace fl {

struct Prefab {
  std::string name;                         // the copy's name is name + "(Clone)"
  std::function<void(GameObject*)> build;   // fills the root: components, children, local placement
  bool active = true;                       // copies start inactive when false
};

// Registry of templates by id, so definition assets can name them.
class PrefabRegistry {
 public:
  static const Prefab* Register(std::string id, Prefab prefab);  // replaces an older one of the same id
  static const Prefab* Find(std::string_view id);                // nullptr when unknown
  static void Clear();
};

// A copy placed at a world position and rotation, under `parent` when given.
GameObject* Instantiate(const Prefab* prefab, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
// A copy under `parent` keeping the template's local placement.
GameObject* Instantiate(const Prefab* prefab, Transform* parent = nullptr);

// Suppresses Awake/OnEnable while a tree is assembled; when the outermost scope
// ends, everything built in it that is active gets Awake and OnEnable in creation
// order. Scene builders and Instantiate use it.
class BuildScope {
 public:
  BuildScope();
  ~BuildScope();
  BuildScope(const BuildScope&) = delete;
  BuildScope& operator=(const BuildScope&) = delete;
};

}  // namespace fl
