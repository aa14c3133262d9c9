/*
 * Keeps one process-wide list of named setters and getters through which animation values, packed
 * as Vector4, reach game objects. Find turns a name into an index, and Set and Get then work by
 * index without comparing strings. Entries are emptied but never erased, which keeps the other
 * indices valid.
 */
#include "engine/anim/AnimationBindings.h"

#include <vector>

namespace fl {

namespace {

struct Entry {
  std::string name;  // empty once unregistered (indices stay stable)
  AnimationBindings::Setter setter;
  AnimationBindings::Getter getter;
};

// Created on first use, so registering from another file's static initialiser works too.
std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}

}  // namespace

// A known name is replaced in place and keeps its index. Emptied slots are not reused: after "a"
// (0) and "b" (1), unregistering "a" and registering it again gives 2.
void AnimationBindings::Register(std::string name, Setter setter, Getter getter) {
  if (name.empty()) return;
  auto& entries = Entries();
  for (Entry& e : entries) {
    if (e.name == name) {
      e.setter = std::move(setter);
      e.getter = std::move(getter);
      return;
    }
  }
  entries.push_back({std::move(name), std::move(setter), std::move(getter)});
}

void AnimationBindings::RegisterFloat(std::string name, std::function<void(GameObject*, float)> setter,
                                      std::function<bool(GameObject*, float&)> getter) {
  Setter set;
  // Wrapped only when present; a lambda round an empty function would pass the later null tests
  // and throw when called.
  if (setter) set = [s = std::move(setter)](GameObject* go, const Vector4& v) { s(go, v.x); };
  Getter get;
  if (getter)
    get = [g = std::move(getter)](GameObject* go, Vector4& v) {
      float f = 0;
      if (!g(go, f)) return false;
      v = {f, 0, 0, 0};
      return true;
    };
  Register(std::move(name), std::move(set), std::move(get));
}

void AnimationBindings::RegisterColor(std::string name, std::function<void(GameObject*, Color)> setter,
                                      std::function<bool(GameObject*, Color&)> getter) {
  Setter set;
  if (setter) set = [s = std::move(setter)](GameObject* go, const Vector4& v) { s(go, Color(v.x, v.y, v.z, v.w)); };
  Getter get;
  if (getter)
    get = [g = std::move(getter)](GameObject* go, Vector4& v) {
      Color c;
      if (!g(go, c)) return false;
      v = {c.r, c.g, c.b, c.a};
      return true;
    };
  Register(std::move(name), std::move(set), std::move(get));
}

void AnimationBindings::Unregister(std::string_view name) {
  for (Entry& e : Entries()) {
    if (e.name == name) {
      e.name.clear();
      e.setter = nullptr;
      e.getter = nullptr;
    }
  }
}

int AnimationBindings::Find(std::string_view name) {
  // An empty name would match an unregistered slot.
  if (name.empty()) return -1;
  const auto& entries = Entries();
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].name == name) return static_cast<int>(i);
  return -1;
}

void AnimationBindings::Set(int index, GameObject* target, const Vector4& value) {
  auto& entries = Entries();
  // Lets callers pass on the -1 of a failed Find.
  if (index < 0 || index >= static_cast<int>(entries.size())) return;
  const Entry& e = entries[static_cast<size_t>(index)];
  if (e.setter) e.setter(target, value);
}

bool AnimationBindings::Get(int index, GameObject* target, Vector4& value) {
  auto& entries = Entries();
  if (index < 0 || index >= static_cast<int>(entries.size())) return false;
  const Entry& e = entries[static_cast<size_t>(index)];
  return e.getter && e.getter(target, value);
}

}  // namespace fl
