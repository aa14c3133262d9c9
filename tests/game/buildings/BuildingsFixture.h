#pragma once
// The level fixture plus the whole gameplay battlefield of one test level (the
// real tiles, base, figure, managers and truck), and helpers to walk the figure
// about and to count log lines.
#include <string>
#include <vector>

#include "content/level/LevelContent.h"
#include "content/scenes/Battlefield.h"
#include "content/units/UnitTemplates.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "game/core/LevelManager.h"
#include "game/level/LevelSpawnManager.h"
#include "game/units/ArmySpawnManager.h"
#include "support/GameSounds.h"
#include "tests/game/level/LevelFixture.h"

namespace fl::test {

class BuildingsFixture : public LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    std::string error;
    ASSERT_TRUE(content::RegisterLevelContent(&error)) << error;
    ASSERT_TRUE(content::RegisterUnitTemplates(&error)) << error;
    Log::BeginCapture();
  }
  void TearDown() override {
    Log::EndCapture();
    LevelFixture::TearDown();
  }

  // The battlefield of a level with `cities` tiles, built and woken.
  void BuildLevel(int cities = 2) {
    MakeLevelList(cities, 0, std::vector<int>(static_cast<size_t>(cities), 0));
    GameObject* root = GameObject::Create("Battlefield");
    {
      BuildScope scope;
      content::BuildBattlefield(root);
    }
    Step();
  }

  // Lines written so far that contain `text`.
  static int LogCount(std::string_view text) {
    int n = 0;
    for (const LogLine& line : Log::Captured())
      if (line.text.find(text) != std::string::npos) ++n;
    return n;
  }
};

}  // namespace fl::test
