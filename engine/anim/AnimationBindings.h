#pragma once
// Named generic properties that animation tracks can drive (Float and Color
// tracks): the module that owns a property registers a setter, and optionally a
// getter so animators can restore the value when a clip stops driving it.
//
//   AnimationBindings::RegisterColor("color", [](GameObject* go, Color c) { ... });
//
// The registry is process-wide; registering a name again replaces the old entry.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace fl {

class GameObject;

class AnimationBindings {
 public:
  // Raw form: the value's x (floats) or x y z w (colours, as r g b a).
  using Setter = std::function<void(GameObject* target, const Vector4& value)>;
  // False when the object does not have the property.
  using Getter = std::function<bool(GameObject* target, Vector4& value)>;

  static void Register(std::string name, Setter setter, Getter getter = nullptr);
  static void RegisterFloat(std::string name, std::function<void(GameObject*, float)> setter,
                            std::function<bool(GameObject*, float&)> getter = nullptr);
  static void RegisterColor(std::string name, std::function<void(GameObject*, Color)> setter,
                            std::function<bool(GameObject*, Color&)> getter = nullptr);
  static void Unregister(std::string_view name);

  // Index of a binding, stable until it is unregistered; -1 when unknown.
  static int Find(std::string_view name);
  static void Set(int index, GameObject* target, const Vector4& value);
  static bool Get(int index, GameObject* target, Vector4& value);
};

}  // namespace fl
