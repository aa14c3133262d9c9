// The economy's safety net: a player left without coins, army or a way to raise
// one gets the coins the cheapest army box still asks, once per stuck episode,
// and nobody else ever does.
#include <gtest/gtest.h>

#include <functional>

#include "content/units/UnitTemplates.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "game/core/GameManager.h"
#include "game/core/LevelManager.h"
#include "game/economy/EconomyRescue.h"
#include "game/economy/LevelBasedFreeUnlock.h"
#include "game/units/ArmySpawnManager.h"
#include "game/units/instantarmy.h"
#include "game/units/tankinstant.h"
#include "tests/game/economy/EconomyFixture.h"

namespace fl::test {
namespace {

constexpr float kWait = 3.0f;  // the rescue's stuck time in these tests

class EconomyRescueTest : public EconomyFixture {
 protected:
  void SetUp() override {
    EconomyFixture::SetUp();
    content::RegisterCoinTemplates();
    states = GameObject::Create("GameManager")->AddComponent<GameManager>();
    level = GameObject::Create("LevelManager")->AddComponent<LevelManager>();
    army = GameObject::Create("ArmySpawnManager")->AddComponent<ArmySpawnManager>();
    figure = MakeFigure();
    base = GameObject::Create("PlayerBase");
    base->transform()->SetPosition({0, 0, -20});
    Step();
    // Entering the state by hand: no scene load follows.
    states->currentGameState = GameStates::Gameplay;
  }

  // A barracks lot behind an unlock box asking `price` (its label), and the box.
  instantbox* MakeArmyBox(const std::string& price, Vector3 pos, bool tanks = false) {
    instantbox* box = MakeBox(price, pos);
    if (tanks)
      box->gm->AddComponent<tankinstant>();
    else
      box->gm->AddComponent<instantarmy>();
    return box;
  }

  EconomyRescue* MakeRescue() {
    auto* rescue = GameObject::Create("EconomyRescue")->AddComponent<EconomyRescue>();
    rescue->stuckSeconds = kWait;
    rescue->checkInterval = 0.25f;
    rescue->coinTemplate = PrefabRegistry::Find("silver_coin");
    rescue->baseRoot = base->transform();
    rescue->arcCentre = {0, 0, 3.5f};
    rescue->sound = "Whoosh";
    rescue->notice = "Supplies dropped";
    return rescue;
  }

  // Silver coins in the level that the player can still pick up or carries.
  static int SilverInPlay() {
    int n = 0;
    for (GameObject* coin : GameObject::TaggedObjects(tags::kSilverCoin)) {
      if (coin->freed() || coin->IsDestroyPending()) continue;
      const Transform* parent = coin->transform()->parent();
      if (!parent || !parent->gameObject()->CompareTag(tags::kCoinTarget)) ++n;
    }
    return n;
  }

  GameManager* states = nullptr;
  LevelManager* level = nullptr;
  ArmySpawnManager* army = nullptr;
  coincolid* figure = nullptr;
  GameObject* base = nullptr;
};

// The starter coins went into another lot; the barracks box was part-paid before.
TEST_F(EconomyRescueTest, TheStuckPlayerGetsWhatTheCheapestArmyBoxStillAsksOnceAndCanBuyIt) {
  instantbox* barracks = MakeArmyBox("6", {-4.5f, 0, -23});
  MakeArmyBox("10", {-4.5f, 0, -14}, true);
  MakeBox("6", {-16, 0, -23});  // the armory's box: it trains nobody
  Step();
  barracks->numbercointag = 2;
  EconomyRescue* rescue = MakeRescue();
  std::vector<std::string> objectives;
  int objectivesHidden = 0;
  hub->onObjectiveChanged.Add(&objectives, [&](std::string text) { objectives.push_back(text); });
  hub->onObjectiveDeativation.Add(&objectivesHidden, [&] { ++objectivesHidden; });
  Log::BeginCapture();

  StepSeconds(kWait - 0.5f);
  EXPECT_EQ(SilverInPlay(), 0) << "not before the player has been stuck for the tuned time";
  EXPECT_EQ(rescue->CoinsNeeded(), 2);
  StepSeconds(1.0f);
  EXPECT_EQ(SilverInPlay(), 2) << "the two coins the barracks box still asks, not its full price";
  EXPECT_EQ(rescue->rescues(), 1);
  EXPECT_TRUE(Log::CapturedContains("Economy rescue: laid 2 silver coins by the base"));
  EXPECT_EQ(audio().CountPlays("Whoosh"), 1);
  EXPECT_EQ(objectives, std::vector<std::string>{"Supplies dropped"});
  for (GameObject* coin : GameObject::TaggedObjects(tags::kSilverCoin)) {
    const Vector3 at = coin->transform()->position();
    EXPECT_NEAR(at.x, 0.0f, 1.0f);
    EXPECT_NEAR(at.z, -16.5f, 0.2f) << "by the base, where its first coins lay";
  }
  Log::EndCapture();

  StepSeconds(3 * kWait);
  EXPECT_EQ(SilverInPlay(), 2) << "once per stuck episode: coins lying there are a way out";
  EXPECT_EQ(rescue->rescues(), 1);

  MoveTo(figure, {-0.45f, 0, -16.5f});
  Step(3);
  MoveTo(figure, {0.45f, 0, -16.5f});
  Step(3);
  ASSERT_EQ(figure->SilverCount(), 2);
  const Ref<instantbox> box = barracks;
  MoveTo(figure, barracks->transform()->position());
  StepSeconds(2.0f);
  EXPECT_FALSE(box) << "the laid coins pay the box up";
  EXPECT_EQ(objectivesHidden, 1) << "the notice goes once the barracks stands";
  StepSeconds(3 * kWait);
  EXPECT_EQ(rescue->rescues(), 1) << "the barracks stands: nothing more is laid";
}

// Spending the rescue badly again starts a new episode, served after the same wait.
TEST_F(EconomyRescueTest, ANewEpisodeIsServedAgainAfterTheSameWait) {
  MakeArmyBox("6", {-4.5f, 0, -23});
  EconomyRescue* rescue = MakeRescue();
  StepSeconds(kWait + 0.5f);
  ASSERT_EQ(rescue->rescues(), 1);
  ASSERT_EQ(SilverInPlay(), 6);

  // Paid into some other spot: the coins fly to its coin target and are spent.
  GameObject* armoryTarget = MakeDestination(MakeZone("armory", kAway + Vector3(5, 0, 0)));
  for (GameObject* coin : std::vector<GameObject*>(GameObject::TaggedObjects(tags::kSilverCoin)))
    coin->transform()->SetParent(armoryTarget->transform(), true);
  Step();
  EXPECT_EQ(SilverInPlay(), 0);
  StepSeconds(kWait - 0.5f);
  EXPECT_EQ(rescue->rescues(), 1);
  StepSeconds(1.0f);
  EXPECT_EQ(rescue->rescues(), 2);
  EXPECT_EQ(rescue->coinsLaid(), 12);
  EXPECT_EQ(SilverInPlay(), 6);
}

// Whoever still has a way to an army, or is past the point of needing one, gets nothing.
TEST_F(EconomyRescueTest, NoCoinsForAPlayerWithAWayOutOrOutsideTheLevelsRun) {
  struct Case {
    const char* label;
    std::function<void()> setUp;
    bool laid;
  };
  const Case cases[] = {
      {"stuck (the control case)", [] {}, true},
      {"a coin flying into a pay spot is spent",
       [] {
         GameObject* target = MakeDestination(MakeZone("spot", kAway + Vector3(5, 0, 0)));
         MakeCoin(tags::kSilverCoin, {})->transform()->SetParent(target->transform(), true);
       },
       true},
      {"the figure carries a silver coin", [this] { GiveCoins(figure, tags::kSilverCoin, 1); }, false},
      {"a silver coin lies on the field",
       [] {
         MakeCoin(tags::kSilverCoin, {30, 0, 30});
       },
       false},
      {"an ally is alive", [this] { army->currentSpawnNumber = 1; }, false},
      {"a barracks stands and trains", [] { GameObject::Create("Barracks")->AddComponent<instantarmy>(); }, false},
      {"a tank factory stands", [] { GameObject::Create("Factory")->AddComponent<tankinstant>(); }, false},
      {"the barracks box opens for free on this level",
       [this] {
         MakeLevelList(1, 2);
         for (instantbox* box : FindObjectsOfType<instantbox>())
           box->gameObject()->AddComponent<LevelBasedFreeUnlock>()->requiredLevel = 2;
       },
       false},
      {"a fight runs", [this] { level->isInFight = true; }, false},
      {"the level is lost", [this] { states->currentGameState = GameStates::GameOver; }, false},
      {"the level is won", [this] { states->currentGameState = GameStates::GameSuccess; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TearDown();
    SetUp();
    MakeArmyBox("6", {-4.5f, 0, -23});
    Step();
    c.setUp();
    Step();
    const int before = SilverInPlay();
    EconomyRescue* rescue = MakeRescue();
    StepSeconds(3 * kWait);
    EXPECT_EQ(rescue->rescues(), c.laid ? 1 : 0);
    EXPECT_EQ(SilverInPlay() - before, c.laid ? 6 : 0);
  }
}

// A base without any box that trains allies has nothing to rescue towards.
TEST_F(EconomyRescueTest, NothingIsLaidWhenNoBoxWouldRaiseAnArmy) {
  MakeBox("6", {-16, 0, -23});
  EconomyRescue* rescue = MakeRescue();
  StepSeconds(3 * kWait);
  EXPECT_EQ(rescue->CoinsNeeded(), 0);
  EXPECT_EQ(SilverInPlay(), 0);
}

// Time in a fight does not count: the wait starts when the fight is over.
TEST_F(EconomyRescueTest, TheWaitStartsWhenTheFightEnds) {
  MakeArmyBox("6", {-4.5f, 0, -23});
  level->isInFight = true;
  EconomyRescue* rescue = MakeRescue();
  StepSeconds(4 * kWait);
  EXPECT_EQ(rescue->rescues(), 0);
  level->isInFight = false;
  StepSeconds(kWait - 0.5f);
  EXPECT_EQ(rescue->rescues(), 0) << "the fight's seconds are not counted as stuck";
  StepSeconds(1.0f);
  EXPECT_EQ(rescue->rescues(), 1);
}

}  // namespace
}  // namespace fl::test
