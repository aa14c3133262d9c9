// The meta flow in the real game: the panels after the first won level, a skin
// bought in the main menu shop and worn in the next level, and settings that
// survive a restart.
#include <gtest/gtest.h>

#include <string>

#include "autopilot/AutoPilot.h"
#include "content/Content.h"
#include "content/economy/CoinCarrying.h"
#include "content/scenes/Scenes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentBackend.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/sdk/Handheld.h"
#include "engine/sdk/SdkSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/GameSettings.h"
#include "game/core/LevelLoadManager.h"
#include "game/core/LevelManager.h"
#include "game/core/SaveKeys.h"
#include "game/level/SO_Level.h"
#include "game/meta/PlayerSkinHandler.h"
#include "game/meta/SkinManager.h"
#include "game/presentation/SoundManager.h"
#include "game/ui/VibrationManager.h"
#include "support/GameFixture.h"

namespace fl::test {
namespace {

// Drives the real game through its meta screens and compares what the panels show with what
// PlayerPrefs holds. SetUp registers the content, and Boot must then load scene 0 before Press or
// TextOf can find anything. One test lets the autopilot play while a polling lambda copies the
// panel texts; the other two press buttons themselves and step frames between presses. The saved
// store links the stages: a purchase or a switched setting is checked there first, and then by its
// effect in a level or after a restart.
class MetaFlowTest : public GameFixture {
 protected:
  void SetUp() override {
    seed = 7;
    GameFixture::SetUp();
    SdkSettings::current().noNetwork = true;
    std::string error;
    ASSERT_TRUE(content::RegisterAll(&error)) << error;
  }
  // The autoplay flag, the level count and the menu hook are set through static calls and outlive
  // the fixture, so they are put back here; otherwise a later test in the same process could start
  // with a bot playing.
  void TearDown() override {
    GameSettings::SetAutoplay(false);
    GameSettings::SetAutoplayLevels(1);
    content::SetMainMenuHook(nullptr);
    GameFixture::TearDown();
  }
  // Boots to the main menu; `settle` waits until the menu stays (the bot plays on instead).
  void Boot(bool settle = true) {
    SceneManager::LoadScene(0);
    ASSERT_TRUE(RunUntil([] { return GameObject::Find("Play Button") != nullptr; }, 30)) << "no main menu";
    if (!settle) return;
    // The game manager enters the main menu on its first frame, which builds the menu
    // once more: wait until the menu stays.
    StepSeconds(3.0f);
    // Looks the button up afresh, because the one found before the wait may have belonged to the
    // menu that was replaced.
    ASSERT_TRUE(RunUntil([] { return GameObject::Find("Play Button") != nullptr; }, 30)) << "no main menu";
  }
  // Presses a showing button by name, as its control would.
  static bool Press(const char* name) {
    // Invokes onClick directly, without pointer events, so this doesn't test whether a touch would
    // reach the button. A missing object or one without a Button gives false, which callers assert
    // on.
    GameObject* g = GameObject::Find(name);
    Button* b = g ? g->GetComponent<Button>() : nullptr;
    if (!b) return false;
    b->onClick.Invoke();
    return true;
  }
  // The placeholder for a missing label differs from an empty text, so a failed comparison tells
  // the two apart.
  static std::string TextOf(const char* name) {
    GameObject* g = GameObject::Find(name);
    Text* t = g ? g->GetComponent<Text>() : nullptr;
    return t ? t->text : std::string("<not showing>");
  }
  static bool InLevel() {
    // The state alone is not enough: WornSkin starts from playerTransform, so the level must also
    // have its figure.
    return GameManager::instance && GameManager::instance->currentGameState == GameStates::Gameplay &&
           LevelManager::instance && LevelManager::instance->playerTransform;
  }
  // Reads the name of the last child under the skin parent. Any missing link on the way there
  // gives an empty string rather than a crash.
  static std::string WornSkin() {
    LevelManager* level = LevelManager::instance.get();
    Transform* figure = level ? level->playerTransform.get() : nullptr;
    auto* handler = figure ? figure->GetComponentInChildren<PlayerSkinHandler>() : nullptr;
    Transform* parent = handler ? handler->skinParent.get() : nullptr;
    return parent && parent->childCount() > 0 ? parent->GetChild(parent->childCount() - 1)->name() : "";
  }
};

TEST_F(MetaFlowTest, FirstWinRunsRankUpSkinProgressMapAndNextLevel) {
  GameSettings::SetAutoplay(true);
  GameSettings::SetAutoplayLevels(1);
  content::SetMainMenuHook([] { AutoPilot::Create(GameSettings::autoplayLevels()); });
  // No settling here: the hook creates the bot, which may leave the menu before a second lookup of
  // the play button.
  Boot(false);
  // What each panel shows, read while it is up (after its animation).
  std::string reward, rankName, percent, captured, nextUp;
  bool sawNextLevel = false;
  testing::internal::CaptureStdout();
  const bool done = RunUntil(
      [&] {
        // Runs on every poll and overwrites the strings, so each keeps the last text read while
        // its panel was up, after any counting animation.
        if (GameObject::Find("Rank Up Panel")) {
          reward = TextOf("Screens/Rank Up Panel/Rank Up Card/Reward Pill/Reward");
          rankName = TextOf("Screens/Rank Up Panel/Rank Up Card/Rank Name");
        }
        const char* percentLabel =
            "Screens/Skin Progress Screen/Skin Progress Screen Panel/Unlock Bar/Unlock Percentage";
        if (GameObject::Find(percentLabel)) percent = TextOf(percentLabel);
        if (GameObject::Find("Map Screen")) captured = TextOf("Screens/Map Screen/Map Screen Panel/Captured Name");
        if (GameObject::Find("Next Level Screen")) {
          sawNextLevel = true;
          nextUp = TextOf("Screens/Next Level Screen/Next Level Screen Panel/Level Name");
        }
        return AutoPilot::instance && AutoPilot::instance->finished();
      },
      900);
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(done);
  // An assertion rather than an expectation, because results[0] is indexed below.
  ASSERT_EQ(AutoPilot::instance->results.size(), 1u);
  EXPECT_EQ(AutoPilot::instance->exitCode, 0);
  const std::string first = content::Levels()[0]->levelName;
  EXPECT_EQ(reward, "+30");
  EXPECT_EQ(rankName, "Private");
  EXPECT_EQ(percent, "25%");
  EXPECT_EQ(captured, first) << "the map names the level just won";
  EXPECT_TRUE(sawNextLevel);
  EXPECT_EQ(nextUp, content::Levels()[1]->levelName);
  EXPECT_EQ(LevelLoadManager::instance->currentLevelIndex, 1) << "on to level 2";

  EXPECT_EQ(PlayerPrefs::GetInt(save::kTotalRankPoints.name, -1), 100);
  EXPECT_EQ(PlayerPrefs::GetInt(save::kCurrentRankIndex.name, -1), 1);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(save::kExistingUnlockAmount.name, -1), 0.25f);
  // Banked gold is what the figure carried plus the +30 on the rank-up panel: 12 carried must
  // leave 42 saved.
  EXPECT_EQ(PlayerPrefs::GetInt(content::kGoldSaveName, -1), AutoPilot::instance->results[0].goldCarried + 30);
}

TEST_F(MetaFlowTest, ASkinBoughtInTheShopIsWornInTheNextLevel) {
  // Stored before Boot so the menu is built with the gold already there.
  PlayerPrefs::SetInt(content::kGoldSaveName, 100);
  Boot();
  ASSERT_TRUE(Press("Shop Button"));
  Step();
  ASSERT_TRUE(GameObject::Find("Skin Shop"));
  EXPECT_EQ(TextOf("Menu Canvas/Skin Shop/Skin Shop Card/Skin Name"), "Commander");
  ASSERT_TRUE(Press("Next Skin Button"));
  Step();
  EXPECT_EQ(TextOf("Menu Canvas/Skin Shop/Skin Shop Card/Skin Name"), "Scout");
  // Index 1 is the second skin, Scout. Asking the manager for the price keeps the test valid when
  // prices are retuned, as long as 100 gold covers it.
  const int price = SkinManager::instance->SharePrice(1);
  EXPECT_EQ(TextOf("Menu Canvas/Skin Shop/Skin Shop Card/Price Panel/Price"), std::to_string(price));
  ASSERT_TRUE(Press("Buy Button"));
  Step();
  EXPECT_EQ(PlayerPrefs::GetInt(content::kGoldSaveName, -1), 100 - price);
  EXPECT_EQ(PlayerPrefs::GetInt(save::kCurrentSkinIndex.name, -1), 1);
  EXPECT_TRUE(GameObject::Find("Menu Canvas/Skin Shop/Skin Shop Card/Selected Button"));
  EXPECT_FALSE(GameObject::Find("Menu Canvas/Skin Shop/Skin Shop Card/Buy Button"));
  ASSERT_TRUE(Press("Shop Close Button"));
  Step();
  ASSERT_TRUE(Press("Play Button"));
  ASSERT_TRUE(RunUntil(InLevel, 60));
  Step(2);
  // The suffix marks an instantiated copy; the 1 matches the skin index saved by the purchase.
  EXPECT_EQ(WornSkin(), "Skin_1(Clone)");
}

TEST_F(MetaFlowTest, SoundMusicAndVibrationSwitchedOffSurviveARestart) {
  Boot();
  ASSERT_TRUE(Press("Settings Button"));
  Step();
  for (const char* toggle : {"Sound Toggle", "Music Toggle", "Vibration Toggle"}) ASSERT_TRUE(Press(toggle)) << toggle;
  // The default of -1 separates a stored 0 from a key that was never written.
  EXPECT_EQ(PlayerPrefs::GetInt(save::kSound.name, -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt(save::kMusic.name, -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt(save::kVibration.name, -1), 0);

  // A restart: a new engine over the same store.
  engine.reset();
  PlayerPrefs::Close();
  ASSERT_TRUE(PlayerPrefs::Open(dataDir));
  EngineConfig cfg;
  cfg.headless = true;
  cfg.seed = seed;
  cfg.fixedFrameStep = frameStep;
  engine = std::make_unique<Engine>(cfg);
  std::string error;
  ASSERT_TRUE(content::RegisterAll(&error)) << error;
  Boot();
  ASSERT_TRUE(SoundManager::instance);
  EXPECT_FALSE(SoundManager::instance->IsSoundOn());
  EXPECT_FALSE(SoundManager::instance->IsMusicOn());
  SilentBackend& audio = *AudioSystem::Get().silent();
  // Forgets plays counted so far, so the zero below covers only the press of the play button and
  // what follows.
  audio.ClearPlays();
  ASSERT_TRUE(Press("Play Button"));
  ASSERT_TRUE(RunUntil(InLevel, 60));
  Step(10);
  EXPECT_EQ(audio.CountPlays("ButtonClick"), 0) << "no effect plays with sound off";
  // The counter is cumulative, so the fight start is judged by the difference from this reading.
  const int vibrations = Handheld::vibrations();
  LevelManager::instance->StartFight();
  EXPECT_EQ(Handheld::vibrations(), vibrations) << "no vibration at fight start";
  ASSERT_TRUE(VibrationManager::instance);
  EXPECT_EQ(VibrationManager::instance->IsVibrationOn(), 0);
}

}  // namespace
}  // namespace fl::test
