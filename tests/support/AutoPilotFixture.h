#pragma once
// The game as `flagline --headless --autoplay --levels N --seed 7 --no-network`
// starts it: content registered, the bot joined to the main menu, the boot scene
// loaded. For end-to-end suites only (they link the bot, the content and the game).
#include <gtest/gtest.h>

#include <string>

#include "autopilot/AutoPilot.h"
#include "content/Content.h"
#include "content/scenes/Scenes.h"
#include "engine/core/Scene.h"
#include "engine/sdk/SdkSettings.h"
#include "game/core/GameSettings.h"
#include "game/core/SceneNames.h"
#include "support/GameFixture.h"

namespace fl::test {

class AutoPilotFixture : public GameFixture {
 protected:
  int levelsToWin = 1;  // the --levels of the run

  // Runs after the content is registered, just before the boot scene loads.
  virtual void BeforeBoot() {}

  void SetUp() override {
    seed = 7;
    GameFixture::SetUp();
    SdkSettings::current().noNetwork = true;
    GameSettings::SetAutoplay(true);
    GameSettings::SetAutoplayLevels(levelsToWin);
    content::SetMainMenuHook([] { AutoPilot::Create(GameSettings::autoplayLevels()); });
    std::string error;
    ASSERT_TRUE(content::RegisterAll(&error)) << error;
    BeforeBoot();
    SceneManager::LoadScene(scenes::kBootIndex);
  }
  void TearDown() override {
    GameSettings::SetAutoplay(false);
    GameSettings::SetAutoplayLevels(1);
    GameSettings::SetDevMode(false);
    content::SetMainMenuHook(nullptr);
    GameFixture::TearDown();
  }
};

}  // namespace fl::test
