/*
 * Sets up the engine that the game-flow tests share. After the base set-up it hands the sound
 * table and three numbered levels to the content layer and then registers the scenes, so that a
 * test can load real game scenes at once.
 */
#pragma once
// A headless engine with a fresh saved store and the game's real content: scenes,
// sounds and a small level list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "content/scenes/Scenes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/prefs/DataDirectory.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/sdk/SdkSettings.h"
#include "game/level/SO_Level.h"
#include "game/presentation/SoundLibrary.h"
#include "support/GameFixture.h"
#include "support/GameSounds.h"

namespace fl::test {

class SpineFixture : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    content::SetSounds(&GameSounds());
    for (int i = 0; i < 3; ++i) {
      auto l = std::make_shared<SO_Level>();
      l->name = "L" + std::to_string(i);
      // Ids are one-based while asset names are zero-based: i = 0 gives "L0" with id 1 and "Level
      // 1".
      l->levelId = i + 1;
      l->levelName = "Level " + std::to_string(i + 1);
      l->cities = {{"A", -1}, {"B", -1}};
      levels.push_back(l);
    }
    std::vector<const SO_Level*> raw;
    for (auto& l : levels) raw.push_back(l.get());
    content::SetLevels(raw);
    content::RegisterScenes();
  }

  SilentBackend& audio() { return *AudioSystem::Get().silent(); }

  // Owns the levels whose raw pointers went to SetLevels, so entries must stay here while those
  // pointers are in use.
  std::vector<std::shared_ptr<SO_Level>> levels;
};

}  // namespace fl::test
