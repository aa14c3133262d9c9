#include "content/Content.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace fl::content {

bool RegisterAll(std::string* /*error*/) {
  // The boot scene: build index 0, the first scene the engine loads.
  SceneManager::Register(0, "Boot", [] { GameObject::Create("Boot"); });
  return true;
}

}  // namespace fl::content
