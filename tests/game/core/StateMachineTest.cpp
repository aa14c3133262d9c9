/*
 * Drives the game's state machine through real scenes and checks what a state change sets off:
 * listeners, music, result screens and delayed scene loads. Loading the main menu creates the
 * managers, which later calls reach through static slots. The menu then reloads itself after one
 * second, so tests that need a settled world run for 1.2 seconds before they act. The last two
 * tests begin at the boot scene instead, where the ad service must be ready before analytics
 * starts and the menu loads.
 */
#include <gtest/gtest.h>

#include "SpineFixture.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Trace.h"
#include "engine/sdk/AdMediation.h"
#include "engine/sdk/AnalyticsWrapper.h"
#include "game/core/GameManager.h"
#include "game/core/LevelLoadManager.h"
#include "game/core/LoadingScreenNew.h"
#include "game/core/MyGameEventsManager.h"
#include "game/core/SaveKeys.h"
#include "game/core/SceneNames.h"
#include "game/core/SystemScript.h"
#include "game/presentation/BackgroundSoundManager.h"
#include "game/presentation/SoundManager.h"
#include "game/ui/UIManager.h"

namespace fl::test {
namespace {

class StateMachineTest : public SpineFixture {
 protected:
  // The kept-alive managers as the main menu scene makes them, started.
  void BootManagers() {
    SceneManager::LoadScene(scenes::kMainMenu);
    Step(2);
    ASSERT_TRUE(GameManager::instance);
  }
  // Compares whole names, so a child or copy with a longer name is not counted.
  int CountObjects(const std::string& name) {
    int n = 0;
    for (GameObject* g : AllGameObjects()) n += g->name() == name;
    return n;
  }
};

TEST_F(StateMachineTest, StartEntersMainMenuAndReloadsSceneOneBehindTheOverlay) {
  BootManagers();
  GameManager* gm = GameManager::instance.get();
  EXPECT_EQ(gm->currentGameState, GameStates::MainMenu);
  EXPECT_EQ(PlayerPrefs::GetInt(save::kCurrentLevelIndex.name, -1), 0) << "first launch writes the level index";
  EXPECT_TRUE(audio().IsPlaying("MainMenu"));
  GameObject* firstMenu = GameObject::Find("Menu Canvas");
  ASSERT_NE(firstMenu, nullptr);
  // The reload builds a new canvas with the same name, so a search by name cannot tell old from
  // new. The Ref follows the old one and turns false when it is destroyed.
  Ref<GameObject> firstRef = firstMenu;
  StepSeconds(0.9f);
  EXPECT_TRUE(firstRef) << "the reload waits one second of game time";
  StepSeconds(0.2f);
  EXPECT_FALSE(firstRef);
  EXPECT_NE(GameObject::Find("Menu Canvas"), nullptr);
  // One more frame gives the duplicate System object time to remove itself before the objects are
  // counted.
  Step();
  EXPECT_EQ(CountObjects("System"), 1) << "the copy made by the reload destroyed itself";
  EXPECT_EQ(GameManager::instance.get(), gm);
  EXPECT_TRUE(audio().IsPlaying("MainMenu")) << "the music survives the reload";
}

TEST_F(StateMachineTest, StateChangeRaisesBeforeRefreshingMusicAndBeforeEntryEffects) {
  BootManagers();
  StepSeconds(1.2f);
  GameManager* gm = GameManager::instance.get();
  MyGameEventsManager* hub = MyGameEventsManager::instance.get();
  std::vector<std::string> order;
  // Only the addresses of k1 and k2 matter; they identify the two listeners.
  int k1 = 0, k2 = 0;
  gm->onGameStateChanged.Add(&k1, [&](GameStates s) {
    order.push_back("state " + std::to_string(static_cast<int>(s)));
    // Checked inside the callback, because only at that moment can the order be seen: "Lose" is
    // not playing yet, though it is once ChangeGameState has returned.
    if (s == GameStates::GameOver) {
      EXPECT_FALSE(audio().IsPlaying("Lose")) << "entry effects run after the subscribers";
    }
  });
  hub->onMusicStatusChange.Add(&k2, [&](bool on) { order.push_back(on ? "music on" : "music off"); });
  gm->ChangeGameState(GameStates::GameOver);
  // GameOver has the value 2. The state listener must come first and the music announcement
  // second, each exactly once.
  EXPECT_EQ(order, (std::vector<std::string>{"state 2", "music on"}));
  order.clear();
  EXPECT_EQ(gm->previousGameState, GameStates::MainMenu);
  // The flag is already cleared when ChangeGameState returns, so code that runs later never sees
  // it set by this change.
  EXPECT_FALSE(gm->stateChangedNow);
  EXPECT_TRUE(audio().IsPlaying("Lose"));
  EXPECT_FALSE(audio().IsPlaying("MainMenu")) << "one track at a time";
  EXPECT_EQ(audio().CountPlays("hurt"), 1);
  EXPECT_EQ(audio().CountPlays("lose"), 1);

  gm->ChangeGameState(GameStates::GameSuccess);
  EXPECT_TRUE(audio().IsPlaying("Win"));
  // No per-frame work: the handlers only act on entry.
  audio().ClearPlays();
  Step(5);
  EXPECT_EQ(audio().playCount(), 0);
}

TEST_F(StateMachineTest, GameOverAndSuccessShowTheirScreens) {
  BootManagers();
  GameObject* uiRoot = GameObject::Create("screens");
  auto* ui = uiRoot->AddComponent<UIManager>();
  // Game over shows index 0 and success index 4. Each change must also hide the other screens, so
  // exactly one of the six is active at a time.
  for (int i = 0; i < 6; ++i) ui->uiScreens.emplace_back(GameObject::Create("screen " + std::to_string(i)));
  GameManager::instance->ChangeGameState(GameStates::GameOver);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(ui->uiScreens[static_cast<size_t>(i)]->activeSelf(), i == 0);
  GameManager::instance->ChangeGameState(GameStates::GameSuccess);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(ui->uiScreens[static_cast<size_t>(i)]->activeSelf(), i == 4);
}

TEST_F(StateMachineTest, EnteringGameplayAgainReloadsSceneTwo) {
  BootManagers();
  StepSeconds(1.2f);
  GameManager* gm = GameManager::instance.get();
  Trace::BeginCapture();
  gm->ChangeGameState(GameStates::Gameplay);
  StepSeconds(1.1f);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 2);
  // Reloading scene 2 leaves the build index unchanged. The marker belongs to the first load, so
  // its disappearance is what proves the second.
  GameObject* marker = GameObject::Create("marker");
  Ref<GameObject> ref = marker;
  int raised = 0;
  int key = 0;
  // Counts entries into Gameplay from Gameplay: changing to the current state must still raise the
  // event and must not be ignored.
  gm->onGameStateChanged.Add(&key, [&](GameStates s) { raised += s == GameStates::Gameplay; });
  gm->ChangeGameState(GameStates::Gameplay);
  EXPECT_EQ(raised, 1);
  StepSeconds(1.1f);
  EXPECT_FALSE(ref) << "scene 2 was loaded again";
  auto lines = Trace::EndCapture();
  int loads = 0;
  for (auto& l : lines) loads += l.find("\"kind\":\"scene\"") != std::string::npos && l.find("\"Gameplay\"") != std::string::npos;
  // The capture began before the first change, so it holds one load for each of the two entries.
  EXPECT_EQ(loads, 2);
}

TEST_F(StateMachineTest, ActivateSceneWaitsOneSecondOfGameTimeBehindTheOverlay) {
  BootManagers();
  StepSeconds(1.2f);
  LevelLoadManager* llm = LevelLoadManager::instance.get();
  ASSERT_TRUE(LoadingScreenNew::instance);
  llm->ActivateScene(scenes::kGameplayIndex);
  Animator* anim = LoadingScreenNew::instance->loadingAnim.get();
  ASSERT_NE(anim, nullptr);
  Step();
  EXPECT_TRUE(anim->IsInState("Cover")) << "the overlay covers the change";
  // The wait counts game time, so three seconds of frames at scale 0 must not use up any of it.
  // Afterwards one frame plus 0.8 seconds is still too short, and another 0.3 takes it past one
  // second.
  Time::timeScale = 0;
  StepSeconds(3.0f);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1) << "frozen while paused";
  Time::timeScale = 1;
  StepSeconds(0.8f);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
  StepSeconds(0.3f);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 2);
}

// There is no LoadingScreenNew here, so the one-second wait falls away and a single step is enough
// to change the scene.
TEST_F(StateMachineTest, ActivateSceneWithoutOverlayLoadsAtTheEndOfTheFrame) {
  GameObject* go = GameObject::Create("loader");
  auto* llm = go->AddComponent<LevelLoadManager>();
  DontDestroyOnLoad(go);
  llm->ActivateScene(scenes::kOlderMenuIndex);
  Step();
  EXPECT_EQ(SceneManager::GetActiveScene().name, scenes::kOlderMenu);
}

TEST_F(StateMachineTest, PauseAndResumeWithMusicOffAndSoundOn) {
  BootManagers();
  StepSeconds(1.2f);
  // Changed in the store after boot, so pausing and resuming must respect the current setting and
  // not the one the music started with.
  save::Set(save::kMusic, 0);
  GameManager* gm = GameManager::instance.get();
  SoundManager* sm = SoundManager::instance.get();
  gm->PauseGame();
  EXPECT_EQ(Time::timeScale, 0.0f);
  SilentVoice v;
  ASSERT_TRUE(audio().FindVoice("MainMenu", v));
  EXPECT_EQ(v.volume, 0.0f);
  for (const Sounds& s : sm->sounds) EXPECT_EQ(s.audio->volume(), 0.0f) << s.name;
  gm->ResumeGame();
  EXPECT_EQ(Time::timeScale, 1.0f);
  // Each sound returns to its own configured volume, not to a common value, while the music must
  // not be restored along with them.
  for (const Sounds& s : sm->sounds) EXPECT_FLOAT_EQ(s.audio->volume(), s.volume) << s.name;
  ASSERT_TRUE(audio().FindVoice("MainMenu", v));
  EXPECT_EQ(v.volume, 0.0f) << "music stays silent";
}

TEST_F(StateMachineTest, BootWaitsForTheAdServiceThenStartsAnalyticsThenLoadsTheMenu) {
  SdkSettings::current().adsNeverReady = true;
  SceneManager::LoadScene(scenes::kBootIndex);
  // Five seconds is far longer than the other waits in these tests, so a hidden time limit would
  // probably show as a scene change or as analytics starting.
  StepSeconds(5.0f);
  EXPECT_EQ(SceneManager::GetActiveScene().name, scenes::kBoot) << "no time limit on the wait";
  EXPECT_FALSE(AnalyticsWrapper::isInitialized());
}

TEST_F(StateMachineTest, BootOrderReadyThenAnalyticsThenMenuByName) {
  SceneManager::LoadScene(scenes::kBootIndex);
  Step();
  // Until the ad service is ready nothing else happens.
  while (!AdMediation::IsReady()) {
    EXPECT_FALSE(AnalyticsWrapper::isInitialized());
    EXPECT_EQ(SceneManager::GetActiveScene().name, scenes::kBoot);
    // Keeps the loop from running forever if the service never becomes ready. The wait for the
    // menu below then fails the test.
    if (Time::unscaledTime > 10) break;
    Step();
  }
  ASSERT_TRUE(RunUntil([] { return SceneManager::GetActiveScene().name == scenes::kMainMenu; }, 2.0f));
  EXPECT_TRUE(AnalyticsWrapper::isInitialized());
}

}  // namespace
}  // namespace fl::test
