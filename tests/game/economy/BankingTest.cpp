/*
 * Follows gold from the figure's hands into the saved total. A gold change on the hub sets the
 * count carried in this level, and a lost or won level adds that count to the stored amount. Both
 * arrive through event subscriptions that the currency manager makes at the end of the frame in
 * which it is enabled, so tests step once before raising events. Several expected totals are
 * chosen so that a double subscription would give a different number.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/GameManager.h"
#include "game/core/GameSettings.h"
#include "game/core/Tags.h"
#include "game/economy/GameCurrencyManager.h"
#include "game/economy/SpawnGoldCoinAtPlayerPos.h"
#include "tests/game/economy/EconomyFixture.h"

namespace fl::test {
namespace {

class BankingTest : public EconomyFixture {
 protected:
  // Adds Gems at index 1 behind the gold at index 0, so tests can show that gold events and single
  // resets leave the other currency alone.
  GameCurrencyManager* MakeCurrencies() {
    GameCurrencyManager* m = content::AddCurrencyManager();
    m->gameCurrencies.push_back(GameCurrency{"Gems", "GemsSaved", 0});
    return m;
  }
  // A missing key also reads as 0 here; tests that care about the difference ask for the key or
  // use a default of -1.
  static int SavedGold() { return PlayerPrefs::GetInt(content::kGoldSaveName, 0); }
};

TEST_F(BankingTest, OnlyALostOrWonLevelBanksTheCarriedGold) {
  GameCurrencyManager* currencies = MakeCurrencies();
  struct Row {
    GameStates state;
    int saved;
    int countAfter;  // a new level's figure carries nothing
  };
  // Each row starts from a stored 10 and a carried 3. A lost or won level gives 10 + 3 = 13; the
  // other two states leave 10, and Gameplay also sets the carried count to 0.
  for (const Row& row : {Row{GameStates::MainMenu, 10, 3}, Row{GameStates::Gameplay, 10, 0},
                         Row{GameStates::GameOver, 13, 3}, Row{GameStates::GameSuccess, 13, 3}}) {
    SCOPED_TRACE(static_cast<int>(row.state));
    currencies->SaveGoldCoinAmount(10);
    currencies->UpdateCurrentLevelGold(3);
    currencies->SaveGoldOnGameEnd(row.state);
    EXPECT_EQ(SavedGold(), row.saved);
    EXPECT_EQ(currencies->ShareGoldCollectedThisLevel(), row.countAfter) << "banking never clears the carried count";
  }
}

TEST_F(BankingTest, SubscribesToGoldChangesAndStateChangesUntilDisabled) {
  auto* states = GameObject::Create("GameManager")->AddComponent<GameManager>();
  GameCurrencyManager* currencies = MakeCurrencies();
  Step();

  hub->ActivateGoldCoinChange(7);
  EXPECT_EQ(currencies->gameCurrencies[0].currentLevelAmount, 7);
  EXPECT_EQ(currencies->gameCurrencies[1].currentLevelAmount, 0);
  states->onGameStateChanged.Invoke(GameStates::GameOver);
  EXPECT_EQ(SavedGold(), 7);

  currencies->SetEnabled(false);
  hub->ActivateGoldCoinChange(2);
  // While disabled the manager must miss both events: the carried count stays 7 instead of
  // becoming 2, and the saved total stays 7.
  states->onGameStateChanged.Invoke(GameStates::GameSuccess);
  EXPECT_EQ(currencies->ShareGoldCollectedThisLevel(), 7);
  EXPECT_EQ(SavedGold(), 7);

  currencies->SetEnabled(true);
  Step();
  hub->ActivateGoldCoinChange(4);
  states->onGameStateChanged.Invoke(GameStates::GameSuccess);
  // The saved 7 plus the new count of 4 makes 11. Two subscriptions would bank the 4 twice and
  // give 15.
  EXPECT_EQ(SavedGold(), 11) << "re-enabling subscribes exactly once again";
}

// The manager connects at the end of the frame in which it is enabled; switched
// off and on again before that, it still connects once, so a level is banked once.
TEST_F(BankingTest, ConnectsOnceAtTheEndOfTheFrameItIsEnabledIn) {
  auto* states = GameObject::Create("GameManager")->AddComponent<GameManager>();
  GameCurrencyManager* currencies = MakeCurrencies();
  // Raised before the first step, so this 5 is lost and must not turn up in the total below.
  hub->ActivateGoldCoinChange(5);
  EXPECT_EQ(currencies->ShareGoldCollectedThisLevel(), 0) << "not connected before the frame ends";

  currencies->SetEnabled(false);
  currencies->SetEnabled(true);
  Step();
  hub->ActivateGoldCoinChange(4);
  states->onGameStateChanged.Invoke(GameStates::GameOver);
  // One connection banks 4; a second one left over from the quick off and on would make it 8.
  EXPECT_EQ(SavedGold(), 4);
}

// Gold paid into the level-up spot is gone; the bank takes what is still carried,
// and a next level in which no gold is touched banks nothing.
TEST_F(BankingTest, BanksCarriedGoldNotPickedUpGoldAndNeverTheSameGoldTwice) {
  auto* states = GameObject::Create("GameManager")->AddComponent<GameManager>();
  GameCurrencyManager* currencies = MakeCurrencies();
  coincolid* figure = MakeFigure();
  solidlvlup* spot = MakeLevelUpSpot({0, 0, 0});
  Step();
  GiveCoins(figure, tags::kGoldCoin, 5);
  MoveTo(figure, spot->transform()->position());
  Step();
  while (spot->numbercointag > 18) Step();
  // The figure leaves once the spot's counter is down to 18. Three of its five coins must remain,
  // so two have been paid in, and only those three may be banked.
  MoveTo(figure, kAway);
  Step(2);
  StepSeconds(1.0f);
  ASSERT_EQ(figure->GoldCount(), 3);

  states->onGameStateChanged.Invoke(GameStates::GameSuccess);
  EXPECT_EQ(SavedGold(), 3);
  EXPECT_EQ(figure->GoldCount(), 3) << "the carried coins stay";

  // Starting a level sets the carried count to 0, although the figure still holds three coins. The
  // loss that follows adds 0, so the total stays 3 instead of rising to 6.
  states->onGameStateChanged.Invoke(GameStates::Gameplay);
  states->onGameStateChanged.Invoke(GameStates::GameOver);
  EXPECT_EQ(currencies->ShareGoldCollectedThisLevel(), 0);
  EXPECT_EQ(SavedGold(), 3) << "the previous level's gold is not banked again";
}

TEST_F(BankingTest, MissingKeysReadZeroAndResetsNeverCreateThem) {
  GameCurrencyManager* currencies = MakeCurrencies();
  EXPECT_EQ(currencies->LoadCurrencyAmount(0), 0);
  EXPECT_EQ(currencies->LoadCurrencyAmount(1), 0);
  // The table has two entries, so index 5 must be caught before it is used.
  EXPECT_EQ(currencies->LoadCurrencyAmount(5), 0) << "an index past the table reads 0";

  currencies->ResetAllCurrencies();
  currencies->ResetPerticularCurrency(1);
  EXPECT_FALSE(PlayerPrefs::HasKey(content::kGoldSaveName));
  EXPECT_FALSE(PlayerPrefs::HasKey("GemsSaved"));

  currencies->SaveGoldCoinAmount(9);
  PlayerPrefs::SetInt("GemsSaved", 4);
  EXPECT_EQ(currencies->LoadCurrencyAmount(0), 9);
  currencies->ResetPerticularCurrency(1);
  // With -1 as the default, a result of 0 shows that the reset wrote a zero and did not delete the
  // key.
  EXPECT_EQ(PlayerPrefs::GetInt("GemsSaved", -1), 0);
  EXPECT_EQ(currencies->LoadCurrencyAmount(0), 9);
  currencies->ResetAllCurrencies();
  EXPECT_EQ(PlayerPrefs::GetInt(content::kGoldSaveName, -1), 0);
}

// The copy of a later scene is destroyed before it can connect: a level end is
// still banked once.
TEST_F(BankingTest, SecondManagerIsDestroyedAndTheFirstStaysInTheSlot) {
  auto* states = GameObject::Create("GameManager")->AddComponent<GameManager>();
  GameCurrencyManager* first = MakeCurrencies();
  Step();
  GameCurrencyManager* second = MakeCurrencies();
  Ref<GameObject> secondObject = second->gameObject();
  // The copy goes during its first step, before the end-of-frame connection. If it had connected,
  // the 5 below would be banked twice, giving 10.
  Step();
  EXPECT_EQ(GameCurrencyManager::Instance.get(), first);
  EXPECT_EQ(GameCurrencyManager::instance.get(), first);
  EXPECT_FALSE(secondObject);

  hub->ActivateGoldCoinChange(5);
  states->onGameStateChanged.Invoke(GameStates::GameOver);
  EXPECT_EQ(SavedGold(), 5);
}

TEST_F(BankingTest, SpaceDropsAGoldCoinAtTheFigureOnlyInDeveloperMode) {
  coincolid* figure = MakeFigure();
  auto* spawner = figure->GetComponent<SpawnGoldCoinAtPlayerPos>();
  ASSERT_NE(spawner, nullptr);
  const Prefab coinTemplate{"GoldCoin", [](GameObject* g) { g->SetTag(tags::kGoldCoin); }};
  // The spawner is given the address of a local object, so the template has to live until the last
  // press is done.
  spawner->goldCoinObject = &coinTemplate;
  MoveTo(figure, {4, 0, 4});
  // A press is a key-down and a key-up, each followed by a step. Without the release, the second
  // press could not count as a new one.
  auto press = [this] {
    InputEvent down;
    down.kind = InputEvent::Kind::KeyDown;
    down.key = KeyCode::Space;
    Input::Queue(down);
    Step();
    InputEvent up = down;
    up.kind = InputEvent::Kind::KeyUp;
    Input::Queue(up);
    Step();
  };

  const bool devBefore = GameSettings::devMode();
  GameSettings::SetDevMode(false);
  press();
  EXPECT_TRUE(GameObject::FindGameObjectsWithTag(tags::kGoldCoin).empty());

  GameSettings::SetDevMode(true);
  press();
  press();
  std::vector<GameObject*> coins = GameObject::FindGameObjectsWithTag(tags::kGoldCoin);
  // Restored before the ASSERT, because a failed ASSERT leaves the test at once and would carry
  // developer mode into the tests after it.
  GameSettings::SetDevMode(devBefore);
  ASSERT_EQ(coins.size(), 2u);
  EXPECT_EQ(coins[0]->transform()->position(), Vector3(4, 0, 4));
}

}  // namespace
}  // namespace fl::test
