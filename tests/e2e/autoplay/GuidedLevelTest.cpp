// The first level from a fresh data directory teaches itself: the base appears
// and the arrow points at the fight pad, the walk there points at the barracks, a won tile at its flag and a
// captured flag at the next battle; the tip window after the first fight is
// closed, and the look camera is dragged during a fight.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "autopilot/AutoPilot.h"
#include "content/Content.h"
#include "content/scenes/Scenes.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/sdk/SdkSettings.h"
#include "game/core/GameSettings.h"
#include "game/core/GameManager.h"
#include "game/core/LevelManager.h"
#include "game/economy/instantbox.h"
#include "support/AutoPilotFixture.h"

namespace fl::test {
namespace {

class GuidedLevelTest : public AutoPilotFixture {};

TEST_F(GuidedLevelTest, TheObjectivesComeInOrderAndTheFirstCaptureIsRemembered) {
  Log::BeginCapture();
  bool keyBeforeObjective = false;  // "FirstFlagCapture" stored before any "Capture the flag"
  bool lookedAround = false;        // the look camera was live during a fight
  testing::internal::CaptureStdout();
  const bool done = RunUntil(
      [&] {
        if (PlayerPrefs::HasKey("FirstFlagCapture") && !Log::CapturedContains("objective \"Capture the flag\""))
          keyBeforeObjective = true;
        if (LevelManager* level = LevelManager::instance.get())
          if (level->isInFight && level->lookCam && level->lookCam->gameObject()->activeSelf()) lookedAround = true;
        AutoPilot* bot = AutoPilot::instance.get();
        return bot && bot->finished();
      },
      900);
  testing::internal::GetCapturedStdout();
  std::vector<std::string> objectives;
  bool storyEnded = false, tipClosed = false;
  for (const LogLine& line : Log::EndCapture()) {
    const std::string prefix = "autopilot: objective ";
    if (line.text.rfind(prefix, 0) == 0) objectives.push_back(line.text.substr(prefix.size()));
    storyEnded = storyEnded || line.text == "Story Ended";
    tipClosed = tipClosed || line.text == "autopilot: tap Tutorial Close Button";
  }
  ASSERT_TRUE(done);
  ASSERT_EQ(AutoPilot::instance->exitCode, 0);
  ASSERT_GE(objectives.size(), 4u);
  EXPECT_EQ(objectives[0], "\"Go To War\"");
  EXPECT_EQ(objectives[1], "\"Unlock Barracks\"");
  EXPECT_EQ(objectives[2], "\"Capture the flag\"");
  EXPECT_EQ(objectives[3], "\"Go to next battle\"");
  EXPECT_EQ(objectives.back(), "\"Capture the flag\"") << "the last tile's flag ends the level";
  EXPECT_FALSE(keyBeforeObjective);
  EXPECT_EQ(PlayerPrefs::GetInt("FirstFlagCapture", 0), 1);
  EXPECT_TRUE(storyEnded);
  EXPECT_TRUE(tipClosed);
  EXPECT_TRUE(lookedAround);
}

// The introduction shows the base without giving anything away: every building
// behind an unpaid unlock box is still hidden once the intro has run.
TEST_F(GuidedLevelTest, TheIntroductionKeepsLockedBuildingsHidden) {
  GameSettings::SetAutoplay(false);
  content::SetMainMenuHook(nullptr);
  ASSERT_TRUE(RunUntil([] { return GameManager::instance != nullptr; }, 10));
  StepSeconds(3);  // the menu settles (it is rebuilt once behind the curtain)
  GameManager::instance->ChangeGameState(GameStates::Gameplay);
  ASSERT_TRUE(RunUntil([] { return !FindObjectsOfType<instantbox>().empty(); }, 20));
  StepSeconds(10);  // the guided introduction takes about 5 s
  int boxes = 0;
  for (instantbox* box : FindObjectsOfType<instantbox>()) {
    if (box->numbercointag <= 0) continue;  // free or paid: its building may show
    GameObject* building = box->gm.get();
    ASSERT_NE(building, nullptr);
    EXPECT_FALSE(building->activeInHierarchy()) << building->name() << " shows before its box is paid";
    ++boxes;
  }
  EXPECT_GT(boxes, 0);
}

}  // namespace
}  // namespace fl::test
