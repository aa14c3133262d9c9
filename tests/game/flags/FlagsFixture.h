#pragma once
// The level fixture plus the game's real sound table, so tests can see which
// effects played.
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentBackend.h"
#include "game/presentation/SoundLibrary.h"
#include "game/presentation/SoundManager.h"
#include "tests/game/level/LevelFixture.h"

namespace fl::test {

class FlagsFixture : public LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    static SoundLibrary* library = [] {
      auto* lib = new SoundLibrary();
      std::string error;
      if (!lib->Load(&error)) ADD_FAILURE() << error;
      return lib;
    }();
    GameObject* sys = GameObject::Create("Sound");
    sys->SetActive(false);
    sys->AddComponent<SoundManager>()->sounds = library->effects();
    sys->SetActive(true);
    Step();
  }

  SilentBackend& audio() { return *AudioSystem::Get().silent(); }
};

}  // namespace fl::test
