// The real game, booted headless from a fresh data directory, played by the
// autopilot through the touch screen: it wins the first level and the progress
// is saved; deliberately standing in enemy fire it loses, banks the gold it
// carried, retries and gives up after three lost attempts in a row.
#include <gtest/gtest.h>

#include <string>

#include "autopilot/AutoPilot.h"
#include "content/Content.h"
#include "content/economy/CoinCarrying.h"
#include "content/economy/BaseTuning.h"
#include "content/economy/PaySpots.h"
#include "content/scenes/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/sdk/SdkSettings.h"
#include "game/core/GameManager.h"
#include "game/core/GameSettings.h"
#include "game/core/LevelManager.h"
#include "game/core/SaveKeys.h"
#include "game/core/SceneNames.h"
#include "game/economy/coincolid.h"
#include "game/level/SO_Level.h"
#include "game/player/PlayerController.h"
#include "game/player/healthctr.h"
#include "support/AutoPilotFixture.h"

namespace fl::test {
namespace {

using Outcome = AutoPilotResult::Outcome;

class AutoPlayTest : public AutoPilotFixture {
 protected:
  static AutoPilot* Bot() { return AutoPilot::instance.get(); }
  static int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
  static std::string Lines(const AutoPilot* bot) {
    std::string all;
    for (const AutoPilotResult& r : bot->results) all += r.Line() + "\n";
    return all;
  }
  static Transform* Figure() {
    LevelManager* level = LevelManager::instance.get();
    return level ? level->playerTransform.get() : nullptr;
  }
  static coincolid* FigureStacks() { return Figure() ? Figure()->GetComponent<coincolid>() : nullptr; }
  static healthctr* FigureHealth() { return Figure() ? Figure()->GetComponent<healthctr>() : nullptr; }
};


TEST_F(AutoPlayTest, WinsTheFirstLevelFromAFreshStartAndSavesTheProgress) {
  // The figure's health when the level is won: the bot keeps it out of enemy fire.
  int healthAtWin = -1, maxHealth = 0;
  testing::internal::CaptureStdout();
  const bool done = RunUntil(
      [&] {
        GameManager* game = GameManager::instance.get();
        if (healthAtWin < 0 && game && game->currentGameState == GameStates::GameSuccess)
          if (healthctr* health = FigureHealth()) {
            healthAtWin = health->health;
            maxHealth = health->maxHealth;
          }
        return Bot() && Bot()->finished();
      },
      900);
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(done) << "the autopilot is still " << (Bot() ? PhaseName(Bot()->phase()) : "missing");
  AutoPilot* bot = Bot();
  ASSERT_EQ(bot->results.size(), 1u) << Lines(bot);
  const AutoPilotResult& r = bot->results[0];
  EXPECT_EQ(r.outcome, Outcome::Won) << r.Line();
  EXPECT_EQ(r.levelNumber, 1);
  EXPECT_EQ(r.levelName, content::Levels()[0]->levelName);
  EXPECT_GE(r.silverPicked, content::Price().starterCoins) << "the coins laid on the base at the start";
  EXPECT_GT(r.kills, 0);
  EXPECT_GT(r.gameSeconds, 30.0);
  EXPECT_EQ(healthAtWin, maxHealth) << "the figure was hit";
  // One summary line on stdout, then the run ends well.
  EXPECT_EQ(Count(out, r.Line() + "\n"), 1) << out;
  EXPECT_EQ(Count(out, "level "), 1) << out;
  EXPECT_EQ(bot->exitCode, 0);
  EXPECT_TRUE(engine->quitRequested());

  // The saved store: the next level is up (both counters), and the gold on the figure
  // was banked, with the first promotion's reward of 30 confirmed on the rank-up panel.
  EXPECT_EQ(PlayerPrefs::GetInt(save::kCurrentLevelIndex.name, -1), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(save::kOlderLevel.name, -1), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(content::kGoldSaveName, -1), r.goldCarried + 30);
  EXPECT_EQ(r.goldBanked, r.goldCarried);
}

TEST_F(AutoPlayTest, StandingInEnemyFireLosesBanksTheCarriedGoldAndGivesUpAfterThreeLosses) {
  // The first level's first tile drops no gold: the developer's gold key puts three coins on the figure.
  GameSettings::SetDevMode(true);
  ASSERT_TRUE(RunUntil([] { return Bot() != nullptr; }, 10));
  Bot()->standInEnemyFire = true;
  ASSERT_TRUE(RunUntil(
      [] {
        return GameManager::instance && GameManager::instance->currentGameState == GameStates::Gameplay &&
               FigureStacks() && PlayerController::canMove;
      },
      60));
  InputEvent key;
  key.key = KeyCode::Space;
  for (int i = 0; i < 3; ++i) {
    key.kind = InputEvent::Kind::KeyDown;
    Input::Queue(key);
    Step();
    key.kind = InputEvent::Kind::KeyUp;
    Input::Queue(key);
    Step();
  }
  Step(5);
  ASSERT_EQ(FigureStacks()->GoldCount(), 3);

  testing::internal::CaptureStdout();
  const bool lost = RunUntil([] { return !Bot()->results.empty(); }, 900);
  ASSERT_TRUE(lost) << "the autopilot is still " << PhaseName(Bot()->phase());
  const AutoPilotResult first = Bot()->results[0];
  EXPECT_EQ(first.outcome, Outcome::Lost) << first.Line();
  EXPECT_EQ(first.goldPicked, 3);
  EXPECT_EQ(first.goldCarried, 3) << "the gold stays on the figure in this mode";
  EXPECT_EQ(first.goldBanked, 3);
  EXPECT_EQ(PlayerPrefs::GetInt(content::kGoldSaveName, -1), 3);
  EXPECT_FALSE(Bot()->finished()) << "one loss is retried";

  // It retries twice more, loses each time, and then stops with a failing exit code.
  const bool done = RunUntil([] { return Bot()->finished(); }, 1800);
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(done) << "the autopilot is still " << PhaseName(Bot()->phase());
  AutoPilot* bot = Bot();
  ASSERT_EQ(bot->results.size(), 3u) << Lines(bot);
  int banked = 0;
  for (const AutoPilotResult& r : bot->results) {
    EXPECT_EQ(r.outcome, Outcome::Lost) << r.Line();
    EXPECT_EQ(r.levelNumber, 1) << "a lost level is played again";
    banked += r.goldBanked;
  }
  EXPECT_EQ(bot->results[1].goldCarried, 0) << "a new attempt starts with an empty stack";
  EXPECT_EQ(PlayerPrefs::GetInt(content::kGoldSaveName, -1), banked);
  EXPECT_EQ(bot->lossesInARow, 3);
  EXPECT_EQ(bot->exitCode, 1);
  EXPECT_TRUE(engine->quitRequested());
  EXPECT_EQ(Count(out, " lost: game seconds "), 3) << out;
  EXPECT_EQ(PlayerPrefs::GetInt(save::kCurrentLevelIndex.name, -1), 0) << "no level was won";
}

}  // namespace
}  // namespace fl::test
