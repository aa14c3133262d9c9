// Boots the real game headless, plays through the menu into the gameplay scene and
// back out through the pause menu, pressing buttons through the input path a
// person uses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "content/Content.h"
#include "content/economy/CoinCarrying.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/prefs/DataDirectory.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/sdk/SdkSettings.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/SaveKeys.h"
#include "game/core/SceneNames.h"
#include "game/core/Tags.h"
#include "game/economy/coincolid.h"
#include "game/ui/GameplayUI.h"
#include "game/ui/InfoIndicatorTextBox.h"
#include "game/ui/older/UiManager.h"
#include "support/GameFixture.h"

namespace fl::test {
namespace {

class BootToGameplayTest : public GameFixture {
 protected:
  void SetUp() override {
    seed = 7;
    GameFixture::SetUp();
    SdkSettings::current().noNetwork = true;
    std::string error;
    ASSERT_TRUE(content::RegisterAll(&error)) << error;
    SceneManager::LoadScene(scenes::kBootIndex);
  }
  // Taps the centre of the named button, as a finger would.
  bool Tap(const std::string& name) {
    GameObject* go = GameObject::Find(name);
    if (!go) return false;
    auto* rt = go->GetComponent<RectTransform>();
    if (!rt) return false;
    Vector2 c[4];
    rt->GetWorldCorners(c);
    Vector2 centre = (c[0] + c[2]) * 0.5f;
    Input::Queue({InputEvent::Kind::PointerDown, KeyCode::None, 0, centre, {}});
    engine->Tick();
    Input::Queue({InputEvent::Kind::PointerUp, KeyCode::None, 0, centre, {}});
    engine->Tick();
    return true;
  }
  bool InScene(const char* name) { return SceneManager::GetActiveScene().name == name; }
};

// The curtain holds touches back only until the menu behind it has been loaded
// again: the first tap on the new menu starts the game even while the curtain
// still fades, and a level takes a joystick drag from its first frame.
TEST_F(BootToGameplayTest, TouchesReachTheScreenAsSoonAsItIsLoaded) {
  ASSERT_TRUE(RunUntil([&] { return InScene(scenes::kMainMenu) && GameManager::instance; }, 10));
  Ref<GameObject> firstPlay = GameObject::Find("Play Button");
  ASSERT_TRUE(firstPlay);
  ASSERT_TRUE(RunUntil([&] { return !firstPlay && GameObject::Find("Play Button"); }, 3))
      << "the menu is loaded again behind the curtain";
  ASSERT_NE(GameObject::Find("Curtain"), nullptr) << "the curtain still covers the fresh menu";
  ASSERT_TRUE(Tap("Play Button"));
  EXPECT_EQ(GameManager::instance->currentGameState, GameStates::Gameplay);
  ASSERT_TRUE(RunUntil([&] { return InScene(scenes::kGameplay); }, 3));
  ASSERT_NE(GameObject::Find("Curtain"), nullptr) << "the level comes in under the fading curtain";
  const Vector2 screen = Input::screenSize();
  EXPECT_FALSE(EventSystem::current().IsScreenPointOverUI({screen.x * 0.5f, screen.y * 0.3f}))
      << "nothing catches a touch on the joystick's ground";
}

// Gold the figure carries when the level is won is what the win screen shows as
// collected, and what is banked.
TEST_F(BootToGameplayTest, TheWinScreenShowsTheGoldCarriedAtTheWin) {
  ASSERT_TRUE(RunUntil([&] { return InScene(scenes::kMainMenu) && GameManager::instance; }, 10));
  ASSERT_TRUE(RunUntil([&] { return Time::time > 1.5 && GameObject::Find("Curtain") == nullptr; }, 5));
  const int savedBefore = PlayerPrefs::GetInt(save::kGoldCoins.name, 0);
  ASSERT_TRUE(Tap("Play Button"));
  ASSERT_TRUE(RunUntil([&] { return InScene(scenes::kGameplay) && GameObject::FindWithTag(tags::kPlayer); }, 3));
  RunUntil([] { return false; }, 1.0f);  // the level settles
  GameObject* figure = GameObject::FindWithTag(tags::kPlayer);
  auto* stack = figure->GetComponent<coincolid>();
  ASSERT_NE(stack, nullptr);
  const Prefab* gold = PrefabRegistry::Find("gold_coin");
  ASSERT_NE(gold, nullptr);
  for (int i = 0; i < 3; ++i) Instantiate(gold, figure->transform()->position(), Quaternion::identity());
  ASSERT_TRUE(RunUntil([&] { return stack->GoldCount() == 3; }, 2)) << "the figure picks up the gold";

  GameManager::instance->ChangeGameState(GameStates::GameSuccess);
  ASSERT_TRUE(RunUntil([] { return FindObjectOfType<CoinsCollectedScript>() != nullptr; }, 2));
  const Text* collected = FindObjectOfType<CoinsCollectedScript>()->GetComponent<Text>();
  ASSERT_NE(collected, nullptr);
  EXPECT_EQ(collected->text, "3");
  EXPECT_EQ(PlayerPrefs::GetInt(save::kGoldCoins.name, 0), savedBefore + 3) << "what is shown is what is banked";
}

TEST_F(BootToGameplayTest, MenuToGameplayAndBackThroughThePauseMenu) {
  ASSERT_TRUE(RunUntil([&] { return InScene(scenes::kMainMenu) && GameManager::instance; }, 10));
  // The loading curtain covers the reload of scene 1 and blocks touches meanwhile.
  ASSERT_TRUE(RunUntil([&] { return Time::time > 1.5 && GameObject::Find("Curtain") == nullptr; }, 5));
  SilentBackend* audio = AudioSystem::Get().silent();
  EXPECT_TRUE(audio->IsPlaying("MainMenu"));

  ASSERT_TRUE(Tap("Play Button"));
  EXPECT_EQ(GameManager::instance->currentGameState, GameStates::Gameplay);
  EXPECT_EQ(PlayerPrefs::GetInt(save::kShowAd.name, -1), 0);
  ASSERT_TRUE(RunUntil([&] { return InScene(scenes::kGameplay); }, 3));
  ASSERT_TRUE(RunUntil([&] { return GameObject::Find("Pause Button") && !GameObject::Find("Curtain"); }, 2));
  // The older HUD holder shares the HUD's labels even though both are built in one scene build.
  UiManager* older = UiManager::instance.get();
  auto* hud = FindObjectOfType<GameplayUI>();
  ASSERT_NE(older, nullptr);
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(older->griscount.get(), hud->silverCoinText.get());
  ASSERT_TRUE(older->LevelText);
  EXPECT_EQ(older->LevelText->text, "Level 1");
  ASSERT_TRUE(older->buttonfight);
  EXPECT_FALSE(older->buttonfight->activeSelf());

  ASSERT_TRUE(Tap("Pause Button"));
  EXPECT_EQ(Time::timeScale, 0.0f);
  ASSERT_NE(GameObject::Find("Pause Menu"), nullptr);
  ASSERT_TRUE(Tap("Main Menu Button"));
  EXPECT_EQ(Time::timeScale, 1.0f);
  EXPECT_EQ(GameManager::instance->currentGameState, GameStates::MainMenu);
  ASSERT_TRUE(RunUntil([&] { return InScene(scenes::kMainMenu); }, 3));
  engine->RunFrames(30);
  EXPECT_TRUE(audio->IsPlaying("MainMenu")) << "the menu music plays after the reload";

  // What was saved along the way.
  EXPECT_EQ(PlayerPrefs::GetInt(save::kCurrentLevelIndex.name, -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt(save::kShowAd.name, -1), 0);
  EXPECT_TRUE(save::Has(save::kOlderFirstTime));
  EXPECT_EQ(PlayerPrefs::GetInt(save::kOlderLevel.name, -1), 0);
}

// The title screen shows the gold saved over all levels, read when it is built.
TEST_F(BootToGameplayTest, TitleScreenShowsTheSavedGold) {
  PlayerPrefs::SetInt(content::kGoldSaveName, 37);
  ASSERT_TRUE(RunUntil([&] { return InScene(scenes::kMainMenu) && GameObject::Find("Saved Gold Count"); }, 10));
  engine->RunFrames(2);
  Text* label = GameObject::Find("Saved Gold Count")->GetComponent<Text>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "37");
}

}  // namespace
}  // namespace fl::test
