#pragma once
// The level fixture plus the game's real sound table, so tests can see which
// effects played.
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentBackend.h"
#include "game/presentation/SoundLibrary.h"
#include "game/presentation/SoundManager.h"
#include "support/GameSounds.h"
#include "tests/game/level/LevelFixture.h"

namespace fl::test {

class FlagsFixture : public LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    AddGameSoundManager();
    Step();
  }

  SilentBackend& audio() { return *AudioSystem::Get().silent(); }
};

}  // namespace fl::test
