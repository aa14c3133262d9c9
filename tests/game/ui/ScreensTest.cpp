// The in-level interface: the screen switcher and its table, the game-complete
// panel, the win title, the coin HUD, the city banner, the one-number indicators
// and the older HUD holder's start-up.
#include <gtest/gtest.h>

#include <string>

#include "content/screens/Screens.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/LevelLoadManager.h"
#include "game/core/LevelManager.h"
#include "game/core/LoadingScreen.h"
#include "game/core/MyGameEventsManager.h"
#include "game/core/SaveKeys.h"
#include "game/core/SceneNames.h"
#include "game/core/older/gamemanager.h"
#include "game/economy/GameCurrencyManager.h"
#include "game/level/EnemySpawnManager.h"
#include "game/level/LevelSpawnManager.h"
#include "game/level/TilesScript.h"
#include "game/presentation/SoundLibrary.h"
#include "game/presentation/SoundManager.h"
#include "game/ui/CityCompleteScreen.h"
#include "game/ui/ErrorTextboxScript.h"
#include "game/ui/GameOverUI.h"
#include "game/ui/GameplayUI.h"
#include "game/ui/InfoIndicatorTextBox.h"
#include "game/ui/LevelNameIndicator.h"
#include "game/ui/PopupScript.h"
#include "game/ui/UIManager.h"
#include "game/ui/WinTitleSetter.h"
#include "game/ui/older/UiManager.h"
#include "game/units/ArmySpawnManager.h"
#include "tests/game/core/SpineFixture.h"

namespace fl::test {
namespace {

// Drives the in-level interface through its switches, buttons and events, then checks which
// objects are active and what the labels read. Many tests build the whole tree with
// content::BuildScreens and step a frame or more so that start-up and delayed subscriptions are in
// place before an event is fired. Managers are mostly created before the tree that uses them, and
// several objects are filled while inactive so that they wake with their fields set. Tests also
// work through shared state: manager instances, the saved store and the global time scale. The
// position of a name in this table is the index passed to ActivateScreen.
const char* const kScreenNames[6] = {"Lose Screen",       "Map Screen", "Free Screen",
                                     "Next Level Screen", "Win Screen", "Skin Progress Screen"};

class ScreensTest : public SpineFixture {
 protected:
  // The level list of the fixture (names "Level 1".."Level 3"), at `index`.
  LevelLoadManager* MakeLevelList(int index) {
    // The list points at the fixture's level objects instead of making its own. The index is not
    // checked here, so a test may place it anywhere in the list.
    auto* llm = GameObject::Create("LevelLoadManager")->AddComponent<LevelLoadManager>();
    for (auto& l : levels) llm->levels.push_back(l.get());
    llm->currentLevelIndex = index;
    return llm;
  }
  MyGameEventsManager* MakeHub() { return GameObject::Create("Hub")->AddComponent<MyGameEventsManager>(); }
  // The object gets its active state before any component is added. On a label made hidden, a
  // component added later is therefore not enabled until the test activates the object.
  Text* MakeLabel(const std::string& name, bool active) {
    GameObject* g = GameObject::Create(name);
    g->SetActive(active);
    return g->AddComponent<Text>();
  }
  static std::vector<bool> ActiveScreens(UIManager* ui) {
    std::vector<bool> out;
    // An empty slot counts as hidden instead of being dereferenced. The result has one entry per
    // slot, so comparing it with a six-entry vector checks the table size too.
    for (auto& s : ui->uiScreens) out.push_back(s && s->activeSelf());
    return out;
  }
  static GameplayUI* Hud(UIManager* ui) {
    // The HUD is not below the switcher, so the search starts from the parent they share. Passing
    // true finds it while it is inactive as well. The switcher must have a parent, because the
    // pointer is used unchecked.
    return ui->transform()->parent()->gameObject()->GetComponentInChildren<GameplayUI>(true);
  }
};

TEST_F(ScreensTest, BuiltTableHasSixScreensInOrderAndShowsOneAtATime) {
  UIManager* ui = content::BuildScreens(nullptr);
  ASSERT_EQ(ui->uiScreens.size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(ui->uiScreens[static_cast<size_t>(i)]->name(), kScreenNames[i]);
  EXPECT_EQ(ActiveScreens(ui), std::vector<bool>(6, false)) << "every screen starts hidden";
  EXPECT_FALSE(ui->CityCompleteScreen->activeSelf());
  EXPECT_FALSE(ui->GameCompleteUI->activeSelf());
  // Nothing but the HUD draws until a screen is asked for (panel shadows included).
  Transform* hud = Hud(ui)->transform();
  // Without the true argument the search returns active objects only, so each image found here is
  // one that would be drawn.
  for (Image* img : ui->transform()->parent()->gameObject()->GetComponentsInChildren<Image>()) {
    bool inHud = false;
    // Climbs from the image towards the root and stops at the HUD or when the parents run out. An
    // image sitting on the HUD object itself is accepted too.
    for (Transform* t = img->transform(); t && !inHud; t = t->parent()) inHud = t == hud;
    EXPECT_TRUE(inHud) << img->gameObject()->name() << " shows with every screen hidden";
  }

  for (int i = 0; i < 6; ++i) {
    // The index shown first never ends on the screen under test. For i = 4 it is 1; for i = 2 it
    // is 5, which passes on to the map at 1, so screen 2 still has something to replace.
    ui->ActivateScreen((i + 3) % 6);  // something else is showing first
    ui->ActivateScreen(i);
    std::vector<bool> expected(6, false);
    // Without a skin list the skin progress screen has nothing to fill and passes on to the map.
    expected[static_cast<size_t>(i == 5 ? 1 : i)] = true;
    EXPECT_EQ(ActiveScreens(ui), expected) << "index " << i;
  }

  ui->ActivateScreen(4);
  ui->DeactivateSpecificScreen(4);
  EXPECT_EQ(ActiveScreens(ui), std::vector<bool>(6, false));

  ui->ActivateScreen(2);
  ui->ActivateScreen(6);
  EXPECT_EQ(ActiveScreens(ui), std::vector<bool>(6, false)) << "an index past the table only clears";
  ui->ActivateScreen(-1);
  EXPECT_EQ(ActiveScreens(ui), std::vector<bool>(6, false));
}

TEST_F(ScreensTest, SecondSwitcherRemovesItsOwnObjectAndLeavesTheFirstInCharge) {
  UIManager* first = content::BuildScreens(nullptr);
  auto* second = GameObject::Create("UIManager 2")->AddComponent<UIManager>();
  // The reference is taken before the frame runs, because the second switcher's object is gone
  // afterwards and a raw pointer would dangle. A Ref turns false once its object is destroyed.
  Ref<GameObject> secondObj = second->gameObject();
  Step();
  EXPECT_EQ(UIManager::instance.get(), first);
  EXPECT_FALSE(secondObj);
}

TEST_F(ScreensTest, BannerAndGameCompletePanelAreNotClearedWithTheScreens) {
  UIManager* ui = content::BuildScreens(nullptr);
  // Both objects are held in their own fields and not in uiScreens, so clearing the table must
  // leave them showing. They are switched on first so that a wrongly broad clear would be noticed.
  ui->CityCompleteScreen->SetActive(true);
  ui->GameCompleteUI->SetActive(true);
  ui->ActivateScreen(0);
  ui->DeactivateAllScreens();
  EXPECT_TRUE(ui->CityCompleteScreen->activeSelf());
  EXPECT_TRUE(ui->GameCompleteUI->activeSelf());
}

TEST_F(ScreensTest, LoseAndWinStatesShowTheirBuiltScreensAndLoseButtonsChangeState) {
  // GameManager comes with the main menu scene, so the scene is loaded and stepped before the
  // instance is checked and used.
  SceneManager::LoadScene(scenes::kMainMenu);
  Step(2);
  ASSERT_TRUE(GameManager::instance);
  GameManager* gm = GameManager::instance.get();
  UIManager* ui = content::BuildScreens(nullptr);
  Step();

  // The success state must open index 4 and the game-over state index 0. Going straight from one
  // to the other also shows that the win screen is cleared.
  gm->ChangeGameState(GameStates::GameSuccess);
  EXPECT_EQ(ActiveScreens(ui), (std::vector<bool>{false, false, false, false, true, false}));
  gm->ChangeGameState(GameStates::GameOver);
  EXPECT_EQ(ActiveScreens(ui), (std::vector<bool>{true, false, false, false, false, false}));

  auto* lose = ui->uiScreens[0]->GetComponent<GameOverUI>();
  ASSERT_NE(lose, nullptr);
  // Earlier plays are dropped so that the count starts at zero. It is not cleared between the two
  // buttons, which is why the second check expects 2.
  audio().ClearPlays();
  lose->RetryButtonFunction();
  EXPECT_EQ(gm->currentGameState, GameStates::Gameplay);
  EXPECT_EQ(audio().CountPlays("click"), 1);
  lose->HomeButtonFunction();
  EXPECT_EQ(gm->currentGameState, GameStates::MainMenu);
  EXPECT_EQ(audio().CountPlays("click"), 2);
}

TEST_F(ScreensTest, ScreenButtonsLeadFromTheWinScreenToTheNextLevelPanel) {
  UIManager* ui = content::BuildScreens(nullptr);
  struct Case {
    int screen;
    const char* button;
    int opens;
  };
  // Without ranks and skins the rank-up panel and the skin progress screen pass
  // straight on, so Continue on the win screen ends on the map.
  const Case cases[] = {{4, "Continue Button", 1}, {1, "OK Button", 3}};
  for (const Case& c : cases) {
    // Each case opens its own starting screen, so the map case does not depend on where the win
    // screen case ended.
    ui->ActivateScreen(c.screen);
    Button* pressed = nullptr;
    // The screen is already showing, so a search of active objects is enough. The button is found
    // by object name; if two shared a name, the last one found would be pressed.
    for (Button* b : ui->uiScreens[static_cast<size_t>(c.screen)]->GetComponentsInChildren<Button>())
      if (b->gameObject()->name() == c.button) pressed = b;
    ASSERT_NE(pressed, nullptr) << c.button << " on screen " << c.screen;
    pressed->onClick.Invoke();
    std::vector<bool> expected(6, false);
    expected[static_cast<size_t>(c.opens)] = true;
    EXPECT_EQ(ActiveScreens(ui), expected) << c.button << " on screen " << c.screen;
  }
}

// The older counter follows the levels; after the last one it stays there and
// the last level is played again rather than leaving the button dead.
TEST_F(ScreensTest, NextLevelButtonAdvancesTheOlderLevelAndStartsGameplay) {
  SceneManager::LoadScene(scenes::kMainMenu);
  Step(2);
  ASSERT_TRUE(GameManager::instance);
  GameObject* run = GameObject::Create("Run");
  // Both run managers are switched off before a frame passes. They stay available to be looked up
  // without their own frame code taking part in the test.
  run->AddComponent<LevelManager>()->SetEnabled(false);
  auto* older = run->AddComponent<gamemanager>();
  older->SetEnabled(false);
  // Three entries make 2 the last valid older level. That is why the cases go from 0 to 1 and from
  // 1 to 2, but from 2 to 2.
  for (int i = 0; i < 3; ++i) older->LevelsContenu.emplace_back(GameObject::Create("Level Content"));
  UIManager* ui = content::BuildScreens(nullptr);
  Step();
  Button* next = nullptr;
  // The panel is still hidden here, so inactive buttons must be included in the search. The
  // pointer is then reused for all the cases.
  for (Button* b : ui->uiScreens[3]->GetComponentsInChildren<Button>(true))
    if (b->gameObject()->name() == "Next Level Button") next = b;
  ASSERT_NE(next, nullptr);

  struct Case {
    int levelBefore, levelAfter;
  };
  for (const Case c : {Case{0, 1}, Case{1, 2}, Case{2, 2}}) {
    SCOPED_TRACE(c.levelBefore);
    save::Set(save::kOlderLevel, c.levelBefore);
    // The state is put back before each press; otherwise it would still be Gameplay from the
    // previous case and the last check would prove nothing. Writing the field directly avoids
    // going through ChangeGameState.
    GameManager::instance->currentGameState = GameStates::GameSuccess;
    ui->ActivateScreen(3);
    next->onClick.Invoke();
    EXPECT_EQ(save::Get(save::kOlderLevel), c.levelAfter);
    EXPECT_EQ(GameManager::instance->currentGameState, GameStates::Gameplay);
  }
}

TEST_F(ScreensTest, FightButtonStartsTheFightOnceAndHidesItself) {
  GameObject* sys = GameObject::Create("System");
  // The object stays inactive until the sound list is assigned, so the manager does not wake with
  // an empty list.
  sys->SetActive(false);
  SoundLibrary lib;
  std::string error;
  ASSERT_TRUE(lib.Load(&error)) << error;
  sys->AddComponent<SoundManager>()->sounds = lib.effects();
  sys->SetActive(true);
  auto* level = GameObject::Create("LevelManager")->AddComponent<LevelManager>();
  level->SetEnabled(false);
  // The older holder is made before the screens because the test never assigns buttonfight itself;
  // the link must be there by the time it is asserted below.
  auto* older = GameObject::Create("UiManager")->AddComponent<UiManager>();
  content::BuildScreens(nullptr);
  Step();
  ASSERT_TRUE(older->buttonfight);
  auto* button = older->buttonfight->GetComponent<Button>();
  ASSERT_NE(button, nullptr);

  older->buttonfight->SetActive(true);
  button->onClick.Invoke();
  EXPECT_TRUE(level->isInFight);
  EXPECT_TRUE(older->fight);
  EXPECT_FALSE(older->buttonfight->activeSelf());
  // The button has hidden itself, so it is shown again by hand to allow a second press. The charge
  // and alarm counts stay at 1 because a fight that is already running must not be started again.
  older->buttonfight->SetActive(true);
  button->onClick.Invoke();
  EXPECT_EQ(audio().CountPlays("charge"), 1);
  EXPECT_EQ(audio().CountPlays("alarm"), 1);
}

TEST_F(ScreensTest, GameCompletePanelShowsOnlyAfterTheLastLevelIsWon) {
  LevelLoadManager* llm = MakeLevelList(0);
  UIManager* ui = content::BuildScreens(nullptr);
  // Fired in the same frame as the build, before the switcher has subscribed, so the panel must
  // stay hidden.
  llm->onGameComplete.Invoke();
  EXPECT_FALSE(ui->GameCompleteUI->activeSelf()) << "subscribing waits for the end of the frame";
  Step();

  // With three levels, the first two wins only move the index from 0 to 1 and from 1 to 2. Neither
  // may report the game as complete.
  llm->IncrementCurrentLevelIndex();
  llm->IncrementCurrentLevelIndex();
  EXPECT_EQ(llm->currentLevelIndex, 2);
  EXPECT_FALSE(ui->GameCompleteUI->activeSelf());

  ui->ActivateScreen(4);
  // The index already stands on the last entry, 2, so this win is the one that raises the
  // game-complete event.
  llm->IncrementCurrentLevelIndex();
  EXPECT_TRUE(ui->GameCompleteUI->activeSelf());
  EXPECT_TRUE(ui->uiScreens[4]->activeSelf()) << "the panel shows on top of the win screen";
  // Later siblings are drawn over earlier ones, so the panel needs the higher index to cover the
  // win screen.
  EXPECT_GT(ui->GameCompleteUI->transform()->GetSiblingIndex(), ui->uiScreens[4]->transform()->GetSiblingIndex());
}

TEST_F(ScreensTest, DisabledSwitcherNoLongerReactsToGameComplete) {
  // Index 2 is the last of the three levels, so a single increment is enough to complete the game.
  LevelLoadManager* llm = MakeLevelList(2);
  UIManager* ui = content::BuildScreens(nullptr);
  Step();
  // The frame before this let the subscription take place, so disabling has a live handler to
  // remove.
  ui->SetEnabled(false);
  llm->IncrementCurrentLevelIndex();
  EXPECT_FALSE(ui->GameCompleteUI->activeSelf());
  ui->SetEnabled(true);
  // Subscribing again also waits for the end of the frame, so the event must not be fired before
  // this step.
  Step();
  llm->onGameComplete.Invoke();
  EXPECT_TRUE(ui->GameCompleteUI->activeSelf());
}

TEST_F(ScreensTest, SwitchingOffBeforeThePendingSubscriptionLeavesNoHandlerBehind) {
  LevelLoadManager* llm = MakeLevelList(0);
  MyGameEventsManager* hub = MakeHub();
  UIManager* ui = content::BuildScreens(nullptr);
  GameplayUI* hud = Hud(ui);
  // Both components are switched off in the frame they were built in, while their subscriptions
  // are still pending. A wait that ran on regardless would attach a handler to a disabled
  // component.
  ui->SetEnabled(false);
  hud->SetEnabled(false);
  // Half a second outlasts both waits: the switcher's, which ends with the frame, and the HUD's
  // 0.2 s.
  StepSeconds(0.5f);
  EXPECT_EQ(llm->onGameComplete.Count(), 0);
  EXPECT_EQ(hub->onSilverCoinChange.Count(), 0);

  // Off and on again within the wait: exactly one subscription each.
  ui->SetEnabled(true);
  hud->SetEnabled(true);
  // Switching off has to cancel the wait begun by the first enable. If it survived, both waits
  // would finish and the counts below would be 2 instead of 1.
  ui->SetEnabled(false);
  hud->SetEnabled(false);
  ui->SetEnabled(true);
  hud->SetEnabled(true);
  StepSeconds(0.5f);
  EXPECT_EQ(llm->onGameComplete.Count(), 1);
  EXPECT_EQ(hub->onSilverCoinChange.Count(), 1);
  EXPECT_EQ(hub->onGoldCoinChange.Count(), 1);
}

TEST_F(ScreensTest, WinTitleNamesTheLevelJustWonAndLevelNameTheOneToPlay) {
  struct Case {
    int indexAfterWin;
    const char* wonTitle;
    const char* levelName;
  };
  // After the last win the index is one past the list; both stay on the last level.
  const Case cases[] = {{1, "Level 1", "Level 2"}, {2, "Level 2", "Level 3"}, {3, "Level 3", "Level 3"}};
  LevelLoadManager* llm = MakeLevelList(0);
  for (const Case& c : cases) {
    // Index 1 means that entry 0, "Level 1", was just won and entry 1, "Level 2", comes next. At
    // index 3 both labels have to fall back to entry 2.
    llm->currentLevelIndex = c.indexAfterWin;
    // Each round makes new hidden labels, so their empty text shows that a frame spent inactive
    // writes nothing, and no text is left over from the previous index.
    Text* title = MakeLabel("Title", false);
    title->gameObject()->AddComponent<WinTitleSetter>();
    Text* name = MakeLabel("Name", false);
    name->gameObject()->AddComponent<LevelNameIndicator>();
    Step();
    EXPECT_EQ(title->text, "") << "nothing is written while hidden";
    title->gameObject()->SetActive(true);
    name->gameObject()->SetActive(true);
    Step();
    EXPECT_EQ(title->text, c.wonTitle) << "index " << c.indexAfterWin;
    EXPECT_EQ(name->text, c.levelName) << "index " << c.indexAfterWin;
  }
}

TEST_F(ScreensTest, BuiltWinScreenTitlesTheLevelJustWonWhenItShows) {
  LevelLoadManager* llm = MakeLevelList(0);
  UIManager* ui = content::BuildScreens(nullptr);
  Step();
  llm->IncrementCurrentLevelIndex();  // level 1 won
  // The index has already moved on to 1 when the win screen opens, so the title has to look one
  // entry back. The next-level panel opened further down reads the same index unchanged and shows
  // "Level 2".
  ui->ActivateScreen(4);
  Step();
  auto* setter = ui->uiScreens[4]->GetComponentInChildren<WinTitleSetter>();
  ASSERT_NE(setter, nullptr);
  ASSERT_TRUE(setter->textBox);
  EXPECT_EQ(setter->textBox->text, "Level 1");
  ui->ActivateScreen(3);
  Step();
  auto* next = ui->uiScreens[3]->GetComponentInChildren<LevelNameIndicator>();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->GetComponent<Text>()->text, "Level 2");
}

TEST_F(ScreensTest, HudCoinCountsFollowTheHubAfterTheirStartDelay) {
  MyGameEventsManager* hub = MakeHub();
  // Created before the screens so that BuildScreens has a holder to connect. The label and fight
  // button are checked below before any frame has run, so the links come from the build and not
  // from a later update.
  auto* older = GameObject::Create("UiManager")->AddComponent<UiManager>();
  UIManager* ui = content::BuildScreens(nullptr);
  GameplayUI* hud = Hud(ui);
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(older->griscount.get(), hud->silverCoinText.get()) << "pay spots and the HUD share one label";
  ASSERT_TRUE(older->buttonfight);
  EXPECT_FALSE(older->buttonfight->activeSelf());
  Step();
  ASSERT_TRUE(older->LevelText);
  // The test stores no older level. The label shows the stored number plus one, so a starting
  // level of 0 reads "Level 1".
  EXPECT_EQ(older->LevelText->text, "Level 1");

  hub->ActivateSilverCoinChange(5);
  // One frame plus 0.12 s is still inside the HUD's 0.2 s wait. The further 0.1 s below brings the
  // total past 0.22 s, so the next changes are received.
  StepSeconds(0.12f);
  hub->ActivateGoldCoinChange(2);
  EXPECT_EQ(hud->silverCoinText->text, "0") << "changes in the first 0.2 s are not shown";
  EXPECT_EQ(hud->goldCoinText->text, "0");
  StepSeconds(0.1f);
  hub->ActivateSilverCoinChange(7);
  hub->ActivateGoldCoinChange(3);
  EXPECT_EQ(hud->silverCoinText->text, "7");
  EXPECT_EQ(hud->goldCoinText->text, "3");

  // Hiding the object drops the subscriptions. The 9 sent while it is hidden is lost and is not
  // caught up on when the HUD returns.
  hud->gameObject()->SetActive(false);
  hub->ActivateSilverCoinChange(9);
  EXPECT_EQ(hud->silverCoinText->text, "7") << "a hidden HUD is unsubscribed";
  hud->gameObject()->SetActive(true);
  hub->ActivateSilverCoinChange(10);
  EXPECT_EQ(hud->silverCoinText->text, "7") << "every enable waits again";
  StepSeconds(0.25f);
  // The hub sends the amount to show, not a difference to add: after 7, sending 11 reads "11" and
  // not "18". A zero is written as "0" and does not leave the label blank.
  hub->ActivateSilverCoinChange(11);
  EXPECT_EQ(hud->silverCoinText->text, "11");
  hub->ActivateSilverCoinChange(0);
  EXPECT_EQ(hud->silverCoinText->text, "0");
}

TEST_F(ScreensTest, CityBannerNamesBothCitiesForSixSeconds) {
  GameObject* spawner = GameObject::Create("LevelSpawnManager");
  auto* tiles = spawner->AddComponent<LevelSpawnManager>();
  tiles->SetEnabled(false);  // the tile row itself is not needed here
  UIManager* ui = content::BuildScreens(nullptr);
  // A frame passes before the tile event is fired so that start-up subscriptions are in place.
  Step();

  // The tile object is called "Tile Avalon" and its label object "Avalon Label". Only the label's
  // text is the bare city name, so the banner checks pass only if the name comes from that text.
  auto makeTile = [&](const char* city) {
    auto* tile = GameObject::Create(std::string("Tile ") + city)->AddComponent<TilesScript>();
    tile->tileNameText = MakeLabel(std::string(city) + " Label", true);
    tile->tileNameText->SetText(city);
    return tile;
  };
  TilesScript* oldTile = makeTile("Avalon");
  TilesScript* newTile = makeTile("Brightwater");
  // The new tile is passed first and the old one second. Different city names make a swap of the
  // two visible.
  tiles->onNextTileActivate.Invoke(newTile, oldTile);

  auto* banner = ui->CityCompleteScreen->GetComponent<CityCompleteScreen>();
  ASSERT_NE(banner, nullptr);
  EXPECT_TRUE(ui->CityCompleteScreen->activeSelf());
  EXPECT_EQ(banner->oldCityText->text, "Avalon");
  EXPECT_EQ(banner->newCityText->text, "Brightwater");
  // 5.8 s falls just short of the six seconds, and the further 0.4 s makes 6.2 s, just past them.
  StepSeconds(5.8f);
  EXPECT_TRUE(ui->CityCompleteScreen->activeSelf());
  StepSeconds(0.4f);
  EXPECT_FALSE(ui->CityCompleteScreen->activeSelf());
}

TEST_F(ScreensTest, AdvertPopupPausesOrResumesAtOnceWhenMissing) {
  GameObject* runObj = GameObject::Create("LevelManager");
  runObj->AddComponent<LevelManager>()->SetEnabled(false);
  auto* ui = GameObject::Create("UIManager")->AddComponent<UIManager>();

  // With no popup assigned there would be nothing to press to resume, so the time scale must be
  // back at 1 when the call returns.
  Log::BeginCapture();
  ui->ActivateAdvertUI();
  auto lines = Log::EndCapture();
  EXPECT_EQ(Time::timeScale, 1.0f);
  bool logged = false;
  // All the captured lines are searched, so other messages logged during the call do not matter.
  for (auto& l : lines) logged |= l.text == "No advertisement permissionUI is set up in UIManager";
  EXPECT_TRUE(logged);

  GameObject* popup = GameObject::Create("Advert Permission");
  popup->SetActive(false);
  ui->AdvertPermissionUI = popup;
  ui->ActivateAdvertUI();
  EXPECT_EQ(Time::timeScale, 0.0f);
  EXPECT_TRUE(popup->activeSelf());
  // The time scale is global. Left at 0, it would freeze the timed steps of tests that run later
  // in the same process.
  Time::timeScale = 1.0f;
}

TEST_F(ScreensTest, IndicatorsTakeTheirNumberOnEveryEnableOnly) {
  auto* currencies = GameObject::Create("Currencies")->AddComponent<GameCurrencyManager>();
  // The currency entry uses the name of the save key itself, so the manager's entry and the value
  // stored below refer to the same saved number.
  currencies->gameCurrencies = {GameCurrency{"Gold", std::string(save::kGoldCoins.name), 0}};
  save::Set(save::kGoldCoins, 42);
  Text* label = MakeLabel("Saved Gold", false);
  label->gameObject()->AddComponent<MM_GoldCoinIndicator>();
  label->gameObject()->SetActive(true);
  Step();
  EXPECT_EQ(label->text, "42");
  save::Set(save::kGoldCoins, 50);
  Step(3);
  EXPECT_EQ(label->text, "42") << "not refreshed while the panel stays open";
  // No frame is stepped between switching on and the check, so the number must be read and written
  // during the enable itself.
  label->gameObject()->SetActive(false);
  label->gameObject()->SetActive(true);
  EXPECT_EQ(label->text, "50");
}

TEST_F(ScreensTest, EndOfLevelIndicatorsShowTheirManagersNumbers) {
  auto* army = GameObject::Create("Army")->AddComponent<ArmySpawnManager>();
  auto* enemies = GameObject::Create("Enemies")->AddComponent<EnemySpawnManager>();
  auto* currencies = GameObject::Create("Currencies")->AddComponent<GameCurrencyManager>();
  currencies->gameCurrencies = {GameCurrency{"Gold", std::string(save::kGoldCoins.name), 0}};
  army->numberOfAlliesDied = 4;
  enemies->enemiesKilled = 17;
  // The two gold numbers differ on purpose: 9 was collected in this level and 120 is the saved
  // total, so the label shows which one it took.
  currencies->gameCurrencies[0].currentLevelAmount = 9;
  save::Set(save::kGoldCoins, 120);

  Text* allies = MakeLabel("Allies", false);
  allies->gameObject()->AddComponent<AlliesDiedText>();
  Text* kills = MakeLabel("Kills", false);
  kills->gameObject()->AddComponent<EnemiesKilledText>();
  Text* gold = MakeLabel("Gold", false);
  gold->gameObject()->AddComponent<CoinsCollectedScript>();
  // The labels are switched on after the managers have their numbers, because the indicators write
  // their text on being enabled. No frame is needed before the checks.
  for (Text* t : {allies, kills, gold}) t->gameObject()->SetActive(true);
  EXPECT_EQ(allies->text, "4");
  EXPECT_EQ(kills->text, "17");
  EXPECT_EQ(gold->text, "9") << "the gold carried out of the level, not the saved total";
}

TEST_F(ScreensTest, ErrorTextShowsConsentErrorsOnlyWhileEnabled) {
  MyGameEventsManager* hub = MakeHub();
  Text* label = MakeLabel("Error", true);
  // The label is already active, so the box is enabled as soon as it is added and listens without
  // a frame in between.
  auto* box = label->gameObject()->AddComponent<ErrorTextboxScript>();
  hub->ActivateOnErrorInGDPR("Consent form failed to load");
  EXPECT_EQ(label->text, "Consent form failed to load");
  // Hiding the box ends its listening but does not clear the label, so the first message stays and
  // the second never arrives.
  box->gameObject()->SetActive(false);
  hub->ActivateOnErrorInGDPR("Second error");
  EXPECT_EQ(label->text, "Consent form failed to load");
}

TEST_F(ScreensTest, OlderHudWritesLevelAndRemovesHintsAfterTheFirstLevel) {
  struct Case {
    int olderLevel;
    const char* levelText;
    bool hintsKept;
  };
  // Stored level 0 is the first level and keeps the four hints. Stored level 2 reads "Level 3" and
  // must remove them. The flag level is shown as stored, so 4 reads "4" with nothing added.
  for (const Case& c : {Case{0, "Level 1", true}, Case{2, "Level 3", false}}) {
    save::Set(save::kOlderLevel, c.olderLevel);
    save::Set(save::kOlderFlagLevel, 4);
    GameObject* holder = GameObject::Create("UiManager");
    // The holder stays inactive until its labels and hints are assigned, because its start-up code
    // works on them.
    holder->SetActive(false);
    auto* older = holder->AddComponent<UiManager>();
    older->LevelText = MakeLabel("Level Text", true);
    older->flaglvl = MakeLabel("Flag Level", true);
    // Held as Refs so that each can be tested after the holder may have destroyed the object
    // behind it.
    Ref<GameObject> hints[4] = {GameObject::Create("sahm1"), GameObject::Create("sahm2"), GameObject::Create("sahm3"),
                                GameObject::Create("sahm4")};
    older->sahm1 = hints[0];
    older->sahm2 = hints[1];
    older->sahm3 = hints[2];
    older->sahm4 = hints[3];
    holder->SetActive(true);
    Step(2);
    EXPECT_EQ(older->LevelText->text, c.levelText);
    EXPECT_EQ(older->flaglvl->text, "4");
    for (auto& h : hints) EXPECT_EQ(static_cast<bool>(h), c.hintsKept) << "older level " << c.olderLevel;
    // The holder is removed and a frame stepped so that the next case does not run with two older
    // holders alive.
    Destroy(holder);
    Step();
  }
}

TEST_F(ScreensTest, OlderNextLevelRaisesTheLevel) {
  save::Set(save::kOlderLevel, 1);
  // The test makes neither an older level list nor a loading screen, so the saved level has to
  // rise without them.
  auto* older = GameObject::Create("UiManager")->AddComponent<UiManager>();
  older->nextlvl();
  EXPECT_EQ(save::Get(save::kOlderLevel), 2);
}

// The older next-level button loads the gameplay scene only while the raised level
// has content in the older level list (three entries here).
TEST_F(ScreensTest, OlderNextLevelLoadsOnlyWhileThatLevelExists) {
  auto* progress = GameObject::Create("Progress")->AddComponent<gamemanager>();
  progress->SetEnabled(false);
  for (int i = 0; i < 3; ++i) progress->LevelsContenu.emplace_back(GameObject::Create("Level Content"));
  GameObject* holder = GameObject::Create("Loading");
  GameObject* overlay = GameObject::Create("Loading UI", holder->transform());
  GameObject* screenObj = GameObject::Create("Loading Screen", holder->transform());
  // Kept inactive until Loading_UI is assigned, so the loading screen does not wake without its
  // overlay.
  screenObj->SetActive(false);
  auto* loading = screenObj->AddComponent<LoadingScreen>();
  loading->Loading_UI = overlay;
  screenObj->SetActive(true);
  auto* older = GameObject::Create("UiManager")->AddComponent<UiManager>();

  struct Case {
    int levelBefore;
    bool loads;
  };
  // The raised number is looked up in the three entries: 0 becomes 1 and 1 becomes 2, which both
  // exist, while 2 becomes 3, which does not. The 3 is still saved, unlike with the built panel's
  // button, which stays at 2.
  for (const Case c : {Case{0, true}, Case{1, true}, Case{2, false}}) {
    SCOPED_TRACE(c.levelBefore);
    save::Set(save::kOlderLevel, c.levelBefore);
    // The handle and overlay are reset for each case; a load left over from the previous one would
    // otherwise look like a new one.
    loading->loadHandle = nullptr;
    overlay->SetActive(false);
    older->nextlvl();
    EXPECT_EQ(save::Get(save::kOlderLevel), c.levelBefore + 1);
    EXPECT_EQ(loading->loadHandle != nullptr, c.loads);
    EXPECT_EQ(overlay->activeSelf(), c.loads);
  }
}

TEST_F(ScreensTest, PopupShowsItsMessageAndFacesTheWayTheCameraLooks) {
  GameObject* camObj = GameObject::Create("Main Camera");
  // The tag is what makes Camera::main return this camera, which the assert below confirms.
  camObj->SetTag(Camera::kMainCameraTag);
  camObj->AddComponent<Camera>();
  // The camera is both pitched and turned, so a popup that followed only the turn would fail the
  // comparison.
  camObj->transform()->SetRotation(Quaternion::Euler(30, 45, 0));
  ASSERT_EQ(Camera::main(), camObj->GetComponent<Camera>());

  GameObject* popupObj = GameObject::Create("Popup");
  auto* popup = popupObj->AddComponent<PopupScript>();
  popup->messageText = popupObj->AddComponent<Text>();
  popup->SetMessage("Player Disarmed");
  EXPECT_EQ(popup->messageText->text, "Player Disarmed");
  Step();
  // The two forward directions are equal, so the popup lies parallel to the view instead of
  // pointing at the camera's position.
  EXPECT_EQ(popupObj->transform()->forward(), camObj->transform()->forward());
  camObj->transform()->SetRotation(Quaternion::Euler(0, -90, 0));
  Step();
  EXPECT_EQ(popupObj->transform()->forward(), camObj->transform()->forward()) << "it follows the camera every frame";
}

TEST_F(ScreensTest, OlderLoseSequenceRemovesTheFigureAndClicksRetryFourSecondsLater) {
  GameObject* sys = GameObject::Create("System");
  sys->SetActive(false);
  SoundLibrary lib;
  std::string error;
  ASSERT_TRUE(lib.Load(&error)) << error;
  sys->AddComponent<SoundManager>()->sounds = lib.effects();
  sys->SetActive(true);

  auto* older = GameObject::Create("UiManager")->AddComponent<UiManager>();
  GameObject* figure = GameObject::Create("Player");
  // The effect is a child of the figure and would be destroyed along with it, so the lose sequence
  // has to detach it first.
  GameObject* effect = GameObject::Create("Lose Effect", figure->transform());
  effect->SetActive(false);
  Ref<GameObject> figureRef = figure;
  older->plr = figure;
  older->effectlose = effect;
  Step();
  audio().ClearPlays();
  older->losegm();
  EXPECT_EQ(audio().CountPlays("hurt"), 1);
  EXPECT_EQ(audio().CountPlays("lose"), 1);
  // Destruction is complete only after a frame, so the figure's reference is tested after this
  // step.
  Step();
  EXPECT_FALSE(figureRef);
  ASSERT_TRUE(older->effectlose) << "the effect was taken off the figure before it went";
  EXPECT_TRUE(older->effectlose->activeSelf());
  // The retry click is due at four seconds. This wait stops just before that, and the next 0.2 s
  // brings the total to about 4.1 s.
  StepSeconds(3.9f);
  EXPECT_EQ(audio().CountPlays("click"), 0);
  StepSeconds(0.2f);
  EXPECT_EQ(audio().CountPlays("click"), 1);
}

}  // namespace
}  // namespace fl::test
