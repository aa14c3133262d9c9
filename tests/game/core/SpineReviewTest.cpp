// Edge cases of the game spine: keep-alive singletons, duplicates that must do
// nothing, what --trace shows, game-over and success staying on the gameplay
// scene, music off at launch, and listeners switched off and on within a frame.
#include <gtest/gtest.h>

#include <functional>

#include "SpineFixture.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Trace.h"
#include "engine/input/Input.h"
#include "engine/render/ParticleSystem.h"
#include "engine/sdk/SdkSettings.h"
#include "game/core/DND.h"
#include "game/core/DontDestroyOnLoadFunction.h"
#include "game/core/GameManager.h"
#include "game/core/GameSettings.h"
#include "game/core/LevelLoadManager.h"
#include "game/core/LoadingScreen.h"
#include "game/core/LoadingScreenNew.h"
#include "game/core/MyGameEventsManager.h"
#include "game/core/SaveKeys.h"
#include "game/core/SceneNames.h"
#include "game/core/SystemScript.h"
#include "game/core/older/gamemanager.h"
#include "game/level/EnemySpawnManager.h"
#include "game/presentation/BackgroundSoundManager.h"
#include "game/presentation/FireworksSound.h"
#include "game/presentation/MainMenuBackgroundSoundHolder.h"
#include "game/presentation/SoundManager.h"
#include "game/presentation/mscctr.h"
#include "game/ui/UIManager.h"
#include "game/ui/older/UiManager.h"
#include "game/units/ArmySpawnManager.h"
#include "game/units/ai/StateController.h"

namespace fl::test {
namespace {

class SpineReviewTest : public SpineFixture {
 protected:
  // Loads the menu scene, which creates the kept-alive managers, and steps twice so that they have
  // started before the test uses them. A failed ASSERT in here returns from this helper only; the
  // calling test goes on.
  void BootManagers() {
    SceneManager::LoadScene(scenes::kMainMenu);
    Step(2);
    ASSERT_TRUE(GameManager::instance);
  }
  // Trace lines of one kind and name.
  static int CountTrace(const std::vector<std::string>& lines, const std::string& kind, const std::string& name) {
    // Each line adds 0 or 1, because the && gives a bool. Both parts are looked for as plain text,
    // so their order within the line does not matter, but the quotes and the missing space after
    // the colon must match the trace format exactly.
    int n = 0;
    for (const std::string& l : lines)
      n += l.find("\"kind\":\"" + kind + "\"") != std::string::npos &&
           l.find("\"name\":\"" + name + "\"") != std::string::npos;
    return n;
  }
  // Gives -1 when the backend has no voice of that name. A missing track therefore fails a check
  // for exactly 0 as well as a check for more than 0, and cannot pass as a muted one.
  float MusicVolume(const std::string& name) {
    SilentVoice v;
    return audio().FindVoice(name, v) ? v.volume : -1.0f;
  }
};

TEST_F(SpineReviewTest, KeepAliveSingletonsSurviveLoadsAndDuplicatesRemoveTheirOwnObject) {
  // Each component type has its own static slot, so the two functions hide the type and let one
  // loop body run the same life cycle for all three.
  struct Case {
    const char* name;
    std::function<void(GameObject*)> add;
    std::function<bool()> registered;
  };
  const std::vector<Case> cases = {
      {"DND", [](GameObject* g) { g->AddComponent<DND>(); }, [] { return bool(DND::instance); }},
      {"SystemScript", [](GameObject* g) { g->AddComponent<SystemScript>(); },
       [] { return bool(SystemScript::instance); }},
      {"DontDestroyOnLoadFunction", [](GameObject* g) { g->AddComponent<DontDestroyOnLoadFunction>(); },
       [] { return bool(DontDestroyOnLoadFunction::instance); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* firstObj = GameObject::Create("first");
    c.add(firstObj);
    // A Ref turns false once its object is destroyed. The raw pointer would dangle, so the
    // survival checks below go through Refs.
    Ref<GameObject> first = firstObj;
    SceneManager::LoadScene(scenes::kOlderMenuIndex);
    Step(2);
    ASSERT_TRUE(first) << "kept alive across a scene load";
    ASSERT_TRUE(c.registered());

    GameObject* bystander = GameObject::Create("bystander");
    // The copy is made a child of the bystander. If the duplicate destroyed its parent or the
    // whole hierarchy instead of its own object, the bystander would go too and the check below
    // would catch it.
    GameObject* dupObj = GameObject::Create("copy", bystander->transform());
    c.add(dupObj);
    Ref<GameObject> dup = dupObj;
    Ref<GameObject> by = bystander;
    Step();
    EXPECT_FALSE(dup) << "the copy removes its own object";
    EXPECT_TRUE(by) << "and only that";
    EXPECT_TRUE(first);

    // Once the registered object is gone the slot is empty and the next copy registers.
    Destroy(firstObj);
    Step();
    EXPECT_FALSE(c.registered());
    GameObject* nextObj = GameObject::Create("next");
    c.add(nextObj);
    Ref<GameObject> next = nextObj;
    Step();
    EXPECT_TRUE(next);
    EXPECT_TRUE(c.registered());
    // The registered object survives scene loads, so it has to be destroyed by hand before the
    // next case starts.
    Destroy(nextObj);
    Step();
  }
}

// The three managers sit on a plain object with no keep-alive component. Loading another scene
// must destroy that object, and each static slot must then read as empty instead of pointing at a
// dead manager.
TEST_F(SpineReviewTest, ManagersDoNotKeepTheirOwnObjectAlive) {
  GameObject* go = GameObject::Create("managers");
  go->AddComponent<MyGameEventsManager>();
  go->AddComponent<LevelLoadManager>();
  go->AddComponent<LoadingScreenNew>();
  Step();
  ASSERT_TRUE(MyGameEventsManager::instance);
  SceneManager::LoadScene(scenes::kOlderMenuIndex);
  Step(2);
  EXPECT_FALSE(MyGameEventsManager::instance) << "only SystemScript or DND keep the managers alive";
  EXPECT_FALSE(LevelLoadManager::instance);
  EXPECT_FALSE(LoadingScreenNew::instance);
}

// Entering the menu state reloads scene 1 after one second, and that builds a second System
// object. The listener and the source count are set up before the reload, so whatever the copy
// does before it removes itself shows up as a difference afterwards.
TEST_F(SpineReviewTest, TheSystemCopyMadeByTheMenuReloadDoesNothing) {
  BootManagers();
  MyGameEventsManager* hub = MyGameEventsManager::instance.get();
  int raises = 0;
  int key = 0;
  // The address of key identifies this listener in the event; its value is never read.
  hub->onMusicStatusChange.Add(&key, [&](bool) { ++raises; });
  // Taken from the surviving sound manager before the reload. A higher number later would mean
  // that its sources had been set up a second time.
  const int sources = static_cast<int>(SoundManager::instance->gameObject()->GetComponents<AudioSource>().size());
  StepSeconds(1.2f);  // scene 1 is loaded again behind the overlay
  Step(2);
  EXPECT_EQ(raises, 0) << "a duplicate sound manager must not re-announce the music setting";
  EXPECT_EQ(static_cast<int>(SoundManager::instance->gameObject()->GetComponents<AudioSource>().size()), sources);
  EXPECT_EQ(GameManager::instance->currentGameState, GameStates::MainMenu);
  EXPECT_EQ(hub->onMusicStatusChange.Count(), 2) << "the music player and this test, once each";
}

TEST_F(SpineReviewTest, TraceShowsStateChangesAndTheGameCompleteEventWithoutListeners) {
  BootManagers();
  // Lets the menu's own one-second reload finish first, so that its trace lines stay out of the
  // capture.
  StepSeconds(1.2f);
  Trace::BeginCapture();
  GameManager::instance->ChangeGameState(GameStates::GameSuccess);
  LevelLoadManager* llm = LevelLoadManager::instance.get();
  // Puts the index on the last level, so the next increment runs past the end of the list and
  // completes the game. With three levels the index becomes 2 and there is no level 3 to move to.
  llm->currentLevelIndex = static_cast<int>(llm->levels.size()) - 1;
  llm->IncrementCurrentLevelIndex();
  auto lines = Trace::EndCapture();
  // One state change must leave exactly one line for each event: a count of 0 means the raise was
  // not traced, and 2 means it was raised twice.
  EXPECT_EQ(CountTrace(lines, "callback", "onGameStateChanged"), 1);
  EXPECT_EQ(CountTrace(lines, "callback", "onMusicStatusChange"), 1);
  EXPECT_EQ(CountTrace(lines, "callback", "onGameComplete"), 1);
  EXPECT_EQ(CountTrace(lines, "music", "Win"), 1);
}

TEST_F(SpineReviewTest, GameOverRunsItsEntryEffectsAndLoadsNoScene) {
  BootManagers();
  GameManager* gm = GameManager::instance.get();
  gm->ChangeGameState(GameStates::Gameplay);
  // The gameplay scene loads one second after the state change, so 1.2 seconds is enough to be
  // inside it.
  StepSeconds(1.2f);
  ASSERT_EQ(SceneManager::GetActiveScene().buildIndex, 2);

  GameObject* screens = GameObject::Create("screens");
  // Managers are found through their static slot, so the one that came with the scene is used if
  // there is one. A second manager would compete for the same slot.
  UIManager* ui = UIManager::instance ? UIManager::instance.get() : screens->AddComponent<UIManager>();
  // Swaps the scene's own screens for six plain objects, so that the screen indexes used by the
  // state handlers exist and can be checked directly. Index 0 is the game-over screen.
  ui->uiScreens.clear();
  for (int i = 0; i < 6; ++i) ui->uiScreens.emplace_back(GameObject::Create("screen " + std::to_string(i)));
  // The gameplay scene brings its own army and enemy managers.
  ArmySpawnManager* army = ArmySpawnManager::instance ? ArmySpawnManager::instance.get()
                                                      : GameObject::Create("army")->AddComponent<ArmySpawnManager>();
  GameObject* soldier = GameObject::Create("soldier");
  Ref<GameObject> soldierRef = soldier;
  // The soldier is entered in the spawned list by hand, because game over is expected to act on
  // the soldiers in that list.
  army->spawnedArmySoldiers.emplace_back(soldier->transform());
  EnemySpawnManager* enemies = EnemySpawnManager::instance
                                   ? EnemySpawnManager::instance.get()
                                   : GameObject::Create("enemies")->AddComponent<EnemySpawnManager>();
  GameObject* enemy = GameObject::Create("enemy");
  enemy->SetActive(false);  // its AI stays still; only the shooting switch matters here
  auto* brain = enemy->AddComponent<StateController>();
  enemies->spawnedEnemies.emplace_back(enemy->transform());
  // Shooting has to be on beforehand, or the later check that it is off would prove nothing.
  ASSERT_TRUE(brain->canShoot);

  // Forgets the plays from boot and from the gameplay load, so the list below holds only what game
  // over starts.
  audio().ClearPlays();
  gm->ChangeGameState(GameStates::GameOver);
  EXPECT_TRUE(ui->uiScreens[0]->activeSelf());
  // Other clips are left out, and comparing whole vectors checks order as well as number: "hurt"
  // once, followed by "lose" once.
  std::vector<std::string> effects;
  for (const PlayRecord& p : audio().plays())
    if (p.clipName == "hurt" || p.clipName == "lose") effects.push_back(p.clipName);
  EXPECT_EQ(effects, (std::vector<std::string>{"hurt", "lose"}));
  EXPECT_FALSE(brain->canShoot) << "enemies stop shooting";
  EXPECT_TRUE(audio().IsPlaying("Lose"));
  Step();
  EXPECT_FALSE(soldierRef) << "allies are killed";

  // The gameplay scene stays under the result screens, for both results.
  Ref<GameObject> screensRef = screens;
  // Two seconds is twice the loader's delay, so a load requested by the result state would have
  // happened by now. The Ref is needed beside the build index: loading scene 2 again would also
  // leave the index at 2, but it would destroy the screens object.
  StepSeconds(2.0f);
  EXPECT_TRUE(screensRef);
  gm->ChangeGameState(GameStates::GameSuccess);
  StepSeconds(2.0f);
  EXPECT_TRUE(screensRef);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 2);
}

TEST_F(SpineReviewTest, MusicSwitchedOffBeforeLaunchKeepsTheMenuTuneSilent) {
  // A stored 2 must count as off just like 0, and a single SetMusic call must bring either value
  // to 1. Merely testing for a non-zero value would let 2 through as on.
  for (int stored : {0, 2}) {
    SCOPED_TRACE(stored);
    save::Set(save::kMusic, stored);
    BootManagers();
    ASSERT_TRUE(audio().IsPlaying("MainMenu")) << "it plays, muted, until the player switches music on";
    EXPECT_EQ(MusicVolume("MainMenu"), 0.0f);
    SoundManager::instance->SetMusic();
    EXPECT_EQ(save::Get(save::kMusic), 1);
    EXPECT_GT(MusicVolume("MainMenu"), 0.0f);
    // Back to a clean world for the next stored value.
    Destroy(SystemScript::instance->gameObject());
    // The System object outlives scene loads. If it stayed, the managers of the next round would
    // be duplicates and remove themselves, and the first round's managers would be tested again.
    Step();
    // Drops the setting that SetMusic has just stored, along with what the boot wrote, so the
    // second round starts from an empty store like the first.
    PlayerPrefs::DeleteAll();
  }
}

TEST_F(SpineReviewTest, OverlayWithoutAnimatorStillDelaysTheLoad) {
  GameObject* go = GameObject::Create("loader");
  // The loader has to survive its own first load, because the same component runs the second wait
  // further down.
  DontDestroyOnLoad(go);
  auto* llm = go->AddComponent<LevelLoadManager>();
  auto* overlay = go->AddComponent<LoadingScreenNew>();
  // The overlay component is present but has no animator. The delay must depend on the overlay
  // being there, not on an animation having played.
  ASSERT_FALSE(overlay->loadingAnim);
  overlay->TriggerLoading();  // nothing to animate: nothing happens
  llm->ActivateScene(scenes::kOlderMenuIndex);
  // 0.9 seconds is just short of the one-second delay, and the 0.2 added below makes 1.1, just
  // past it.
  StepSeconds(0.9f);
  EXPECT_NE(SceneManager::GetActiveScene().name, scenes::kOlderMenu);
  StepSeconds(0.2f);
  EXPECT_EQ(SceneManager::GetActiveScene().name, scenes::kOlderMenu);

  // Runs the waiting routine directly with its own delay: after 0.2 of 0.25 seconds the old scene
  // is still active, and after 0.3 the new one is.
  llm->StartCoroutine(llm->LoadSceneWithWait(0.25f, scenes::kGameplayIndex));
  StepSeconds(0.2f);
  EXPECT_EQ(SceneManager::GetActiveScene().name, scenes::kOlderMenu);
  StepSeconds(0.1f);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 2);
}

TEST_F(SpineReviewTest, OlderLevelContentShowsOnlyAnExistingEntry) {
  struct Case {
    int level;
    int shown;  // index of the content object shown, -1 for none
  };
  // With three content objects, 3 is the first index past the end and -1 lies before the start.
  // Neither may show an object or read outside the list.
  for (const Case& c : std::vector<Case>{{1, 1}, {0, 0}, {3, -1}, {-1, -1}}) {
    SCOPED_TRACE(c.level);
    save::Set(save::kOlderFirstTime, 0);  // no first-run set-up over the stored counter
    save::Set(save::kOlderLevel, c.level);
    GameObject* holder = GameObject::Create("older");
    // Stays inactive until the list is filled, so that the start-up code sees all three entries
    // when the object is switched on.
    holder->SetActive(false);
    auto* older = holder->AddComponent<gamemanager>();
    std::vector<GameObject*> contents;
    for (int i = 0; i < 3; ++i) {
      contents.push_back(GameObject::Create("content " + std::to_string(i)));
      contents.back()->SetActive(false);
      older->LevelsContenu.emplace_back(contents.back());
    }
    holder->SetActive(true);
    Log::BeginCapture();
    Step();
    auto lines = Log::EndCapture();
    // When shown is -1 no i can equal it, so all three objects are required to be inactive.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(contents[static_cast<size_t>(i)]->activeSelf(), i == c.shown) << i;
    // An ASSERT, because the next two checks index into the lines and must not run on a shorter
    // list.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "3");
    EXPECT_EQ(lines[1].text, std::to_string(c.level));
    Destroy(holder);
    for (GameObject* g : contents) Destroy(g);
    Step();
  }
}

// One second of sound at a constant level of 0.25: 8000 samples on one channel at 8000 a second.
std::shared_ptr<AudioClip> Tone(const std::string& name) {
  return AudioClip::FromFloat(name, 8000, 1, std::vector<float>(8000, 0.25f));
}

TEST_F(SpineReviewTest, MenuMusicHolderSwitchedWithinAFrameHoldsAtMostOneHandler) {
  // The last switch decides the result: a holder that ends enabled has one handler, and one that
  // ends disabled has none, however often it was toggled on the way.
  struct Case {
    const char* name;
    std::vector<bool> switches;  // component enabled states set in the frame it was enabled
    int handlers;
  };
  const std::vector<Case> cases = {
      {"left on", {}, 1},
      {"switched off", {false}, 0},
      {"off and on again", {false, true}, 1},
      {"toggled twice", {false, true, false, true}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* hub = GameObject::Create("hub")->AddComponent<MyGameEventsManager>();
    GameObject* go = GameObject::Create("menu music");
    go->SetActive(false);
    auto* src = go->AddComponent<AudioSource>();
    src->SetPlayOnAwake(false);
    src->SetClip(Tone("menu"));
    auto* holder = go->AddComponent<MainMenuBackgroundSoundHolder>();
    go->SetActive(true);
    // The switches all happen before the next step, while the connection from the first enabling
    // may still be pending. Each switch off has to cancel it, or "toggled twice" would end with
    // more than one handler.
    for (bool on : c.switches) holder->SetEnabled(on);
    Step(2);
    EXPECT_EQ(hub->onMusicStatusChange.Count(), c.handlers);
    hub->ActivateMusicStatusChange(false);
    // Shows that the handler works and is not just counted. Announcing music off disables the
    // source when a handler is connected; in the "switched off" case nobody listens and the source
    // stays enabled.
    EXPECT_EQ(src->enabled(), c.handlers == 0);
    holder->SetEnabled(false);
    EXPECT_EQ(hub->onMusicStatusChange.Count(), 0) << "disabling removes it";
    Destroy(go);
    Destroy(hub->gameObject());
    Step();
  }
}

TEST_F(SpineReviewTest, OlderMusicPlayerSwitchedOffLeavesNoCheckerBehind) {
  AudioSource* src = nullptr;
  GameObject* go = GameObject::Create("music");
  go->SetActive(false);
  src = go->AddComponent<AudioSource>();
  src->SetPlayOnAwake(false);
  src->SetLoop(true);
  auto* player = go->AddComponent<mscctr>();
  player->a = {Tone("loop")};
  player->source = src;
  auto* ui = GameObject::Create("ui")->AddComponent<UiManager>();
  ui->fight = true;
  go->SetActive(true);

  // Switched off while it waits to start: it does not start.
  StepSeconds(0.1f);
  player->SetEnabled(false);
  StepSeconds(0.5f);
  EXPECT_FALSE(src->isPlaying());

  // Off and on again during the wait, then off once it plays: nothing keeps un-muting.
  player->SetEnabled(true);
  StepSeconds(0.1f);
  // Off and on within one frame leaves room for two waiting routines, the old one and the new one.
  // Only the new one may live on, since a leftover would keep checking after the component is
  // switched off.
  player->SetEnabled(false);
  player->SetEnabled(true);
  StepSeconds(0.5f);
  ASSERT_TRUE(src->isPlaying());
  player->SetEnabled(false);
  // Sets a trap for a leftover checker: with fight false a running one would un-mute the source,
  // so a mute that lasts three frames shows that none is running.
  src->SetMute(true);
  ui->fight = false;
  Step(3);
  EXPECT_TRUE(src->mute()) << "the checking routine stopped with the component";
  player->SetEnabled(true);
  StepSeconds(0.4f);
  EXPECT_FALSE(src->mute()) << "enabled again it checks again";
}

TEST_F(SpineReviewTest, InternetReachabilityAndTheRateFlag) {
  auto* gm = GameObject::Create("gm")->AddComponent<GameManager>();
  gm->SetEnabled(false);  // keep the state machine out of it
  const std::vector<std::pair<std::string, bool>> cases = {{"none", false}, {"carrier", true}, {"lan", true}};
  for (const auto& [reachability, connected] : cases) {
    SdkSettings::current().reachability = reachability;
    Step();
    EXPECT_EQ(gm->IsInternetConnected(), connected) << reachability;
  }
  // Checked before the call, so the 1 read below is known to come from the button.
  EXPECT_FALSE(save::Has(save::kDisableRateUs));
  gm->DisableRateUsButton();
  // The default of -1 keeps a missing key apart from a stored value.
  EXPECT_EQ(PlayerPrefs::GetInt(save::kDisableRateUs.name, -1), 1);
}

TEST_F(SpineReviewTest, DeveloperKeyNAdvancesTheOlderCounterAndStartsTheOlderLoad) {
  SceneManager::LoadScene(scenes::kOlderMenu);
  Step(2);
  LoadingScreen* ls = LoadingScreen::Instance.get();
  ASSERT_NE(ls, nullptr);
  InputEvent down;
  // The release event is a copy of the press with only its kind changed, so both carry the same
  // key.
  down.kind = InputEvent::Kind::KeyDown;
  down.key = KeyCode::N;
  InputEvent up = down;
  up.kind = InputEvent::Kind::KeyUp;

  GameSettings::SetDevMode(false);
  Input::Queue(down);
  Step();
  // The key has to be released before the second attempt, so that the next key-down counts as a
  // new press and not as a key still held.
  Input::Queue(up);
  Step();
  EXPECT_EQ(save::Get(save::kOlderLevel), 0) << "no shortcut in a normal run";
  EXPECT_FALSE(ls->Loading_UI->activeSelf());

  GameSettings::SetDevMode(true);
  Input::Queue(down);
  Step();
  // Developer mode is a shared setting, so it is on for this one frame only. It is switched back
  // before the checks, which keeps it from leaking into later frames or tests.
  GameSettings::SetDevMode(false);
  EXPECT_EQ(save::Get(save::kOlderLevel), 1);
  EXPECT_TRUE(ls->Loading_UI->activeSelf()) << "the older load runs";
  EXPECT_TRUE(RunUntil([] { return SceneManager::GetActiveScene().name == scenes::kGameplay; }, 2.0f));
}

TEST_F(SpineReviewTest, UnusedMusicVolumeCallsActOnAllTracksAndFollowTheSetting) {
  GameObject* sys = GameObject::Create("System");
  sys->SetActive(false);
  sys->AddComponent<MyGameEventsManager>();
  auto* bg = sys->AddComponent<BackgroundSoundManager>();
  // The two tracks have different volumes, 0.5 and 0.8, so a restored volume also tells whose
  // value was used.
  bg->backgroundSounds = {BackgroundSound{0, "A", 0.5f, 1.0f, true, Tone("A"), {}},
                          BackgroundSound{1, "B", 0.8f, 1.0f, true, Tone("B"), {}}};
  sys->SetActive(true);
  Step();
  bg->PlayBackgroundMusic("A");
  // Asks for B while A is playing, and A is the one that falls silent. Despite the method's name
  // the volume goes to 0, not to half.
  bg->SetVolumeHalf("B");  // the name is not used
  EXPECT_EQ(MusicVolume("A"), 0.0f);
  EXPECT_TRUE(audio().IsPlaying("A")) << "muted, still playing";
  bg->ResetVolume("nothing");
  EXPECT_FLOAT_EQ(MusicVolume("A"), 0.5f);
  // Written straight to the store with no event raised, so ResetVolume has to read the setting at
  // the time of the call. A stays at 0 instead of returning to 0.5.
  save::Set(save::kMusic, 0);
  bg->SetVolumeHalf("A");
  bg->ResetVolume("A");
  EXPECT_EQ(MusicVolume("A"), 0.0f) << "music off: restoring does nothing";
  bg->PlayBackgroundMusic("B");
  EXPECT_FALSE(audio().IsPlaying("A")) << "one track at a time";
  bg->StopAllBackgroundMusic();
  EXPECT_FALSE(audio().IsPlaying("B"));
}

TEST_F(SpineReviewTest, FireworksSoundPlaysOnEveryParticleTrigger) {
  GameObject* sys = GameObject::Create("System");
  sys->SetActive(false);
  sys->AddComponent<SoundManager>()->sounds = {Sounds{"Firework", 1.0f, Tone("Firework"), 1.0f, {}}};
  sys->SetActive(true);
  GameObject* go = GameObject::Create("fireworks");
  go->SetActive(false);
  auto* ps = go->AddComponent<ParticleSystem>();
  // With automatic play off, the sounds counted below come only from the explicit Invoke calls.
  ps->playOnAwake = false;
  auto* sound = go->AddComponent<FireworksSound>();
  go->SetActive(true);
  ps->onParticleTrigger.Invoke(0, 1);
  // The second trigger comes in the same frame as the first and must still count, so the sound is
  // neither limited to one per frame nor skipped while it is playing.
  ps->onParticleTrigger.Invoke(0, 1);
  EXPECT_EQ(audio().CountPlays("Firework"), 2);
  sound->SetEnabled(false);
  ps->onParticleTrigger.Invoke(0, 1);
  EXPECT_EQ(audio().CountPlays("Firework"), 2) << "a disabled component stops listening";
}

}  // namespace
}  // namespace fl::test
