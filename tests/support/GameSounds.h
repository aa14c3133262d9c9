#pragma once
// The game's real sound table, rendered once per test run, and a sound manager
// carrying it, so game tests can see which effects played.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "game/presentation/SoundLibrary.h"
#include "game/presentation/SoundManager.h"

namespace fl::test {

inline const SoundLibrary& GameSounds() {
  static const SoundLibrary* library = [] {
    auto* lib = new SoundLibrary();
    std::string error;
    if (!lib->Load(&error)) ADD_FAILURE() << error;
    return lib;
  }();
  return *library;
}

// A sound manager with every effect; the sources are made when it wakes.
inline SoundManager* AddGameSoundManager(const std::string& name = "Sound") {
  GameObject* go = GameObject::Create(name);
  go->SetActive(false);
  auto* sm = go->AddComponent<SoundManager>();
  sm->sounds = GameSounds().effects();
  go->SetActive(true);
  return sm;
}

}  // namespace fl::test
