/*
 * Checks what touching things does to the figure that carries coins: picking coins up, entering
 * and leaving tagged zones, and how stacked or paid coins then move. Tests build the scene through
 * the economy fixture, teleport the figure with MoveTo and call Step so that the engine can
 * deliver the contacts. Results are read from the figure's own fields, from the stack transforms,
 * and from the silver and gold report lists that the fixture fills through the event hub. The
 * figure starts at kAway, so nothing placed near the origin is touched until a test moves it
 * there.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/core/LevelManager.h"
#include "game/core/Tags.h"
#include "game/ui/older/UiManager.h"
#include "game/units/ArmySpawnManager.h"
#include "tests/game/economy/EconomyFixture.h"

namespace fl::test {
namespace {

class CoinContactTest : public EconomyFixture {};

// Delivers a trigger contact to the figure as the physics would.
struct ContactOf : coincolid {
  // Naming OnTriggerEnter through the derived struct satisfies access checks, while the resulting
  // member pointer still applies to a plain coincolid, so no cast of the figure is needed.
  static void Enter(coincolid* figure, Collider* other) { (figure->*(&ContactOf::OnTriggerEnter))(other); }
};

TEST_F(CoinContactTest, CoinsTouchedGoOntoTheirOwnStackAndReportTheNewCount) {
  coincolid* figure = MakeFigure();
  Step();
  MoveTo(figure, {0, 0, 0});
  // All three coins are in reach at once: the figure's radius of 0.5 plus a coin's 0.6 gives 1.1,
  // and the farthest coin is 0.2 away.
  GameObject* silver1 = MakeCoin(tags::kSilverCoin, {0, 0, 0});
  GameObject* silver2 = MakeCoin(tags::kSilverCoin, {0.2f, 0, 0});
  GameObject* gold = MakeCoin(tags::kGoldCoin, {0, 0, 0.2f});
  Step(2);

  EXPECT_EQ(silver1->transform()->parent(), figure->grisbug->transform());
  EXPECT_EQ(silver2->transform()->parent(), figure->grisbug->transform());
  EXPECT_EQ(gold->transform()->parent(), figure->goldbug->transform());
  // Each pick-up sends its own report with the count after it, so two silver coins give 1 and then
  // 2, not a single 2.
  EXPECT_EQ(silverReports, (std::vector<int>{1, 2}));
  EXPECT_EQ(goldReports, (std::vector<int>{1}));
  EXPECT_EQ(audio().CountPlays("tag"), 3);

  // Carried coins belong to the figure's body: standing still picks nothing up twice.
  Step(30);
  EXPECT_EQ(silverReports.size(), 2u);
  EXPECT_EQ(figure->SilverCount(), 2);
  EXPECT_EQ(figure->GoldCount(), 1);
}

// Coins with a solid collider are picked up by a contact instead of a trigger.
TEST_F(CoinContactTest, SolidCoinsArePickedUpOnContact) {
  coincolid* figure = MakeFigure();
  Step();
  for (const char* tag : {tags::kSilverCoin, tags::kGoldCoin}) {
    // The coins are made while the figure is still at kAway, so they are already solid when it
    // arrives. At 0.7 from the origin they overlap it, because the two radii add up to 1.1.
    GameObject* coin = MakeCoin(tag, {0.7f, 0, 0});
    coin->GetComponent<SphereCollider>()->SetIsTrigger(false);
  }
  Step();
  MoveTo(figure, {0, 0, 0});
  Step(3);
  EXPECT_EQ(figure->SilverCount(), 1);
  EXPECT_EQ(figure->GoldCount(), 1);
  EXPECT_EQ(silverReports, (std::vector<int>{1}));
  EXPECT_EQ(goldReports, (std::vector<int>{1}));
}

// Each row: the zone's tag and what entering and then leaving it must do.
TEST_F(CoinContactTest, EachZoneTagHasItsOwnEnterAndExitEffect) {
  coincolid* figure = MakeFigure();
  auto* level = GameObject::Create("LevelManager")->AddComponent<LevelManager>();
  auto* army = GameObject::Create("ArmySpawnManager")->AddComponent<ArmySpawnManager>();
  auto* hud = GameObject::Create("UiManager")->AddComponent<UiManager>();
  GameObject* button = GameObject::Create("buttonfight");
  // The button starts hidden, so a row that expects it shown can pass only if entering the zone
  // switched it on.
  button->SetActive(false);
  hud->buttonfight = button;
  Step();

  struct Row {
    const char* name;
    bool inFight;
    int allies;
    bool buttonShown;
  };
  // The first row is the only one where both conditions hold, allies present and no fight running.
  // Each of the other two breaks exactly one of them.
  for (const Row& row : {Row{"idle base with allies", false, 3, true}, Row{"no allies yet", false, 0, false},
                         Row{"already fighting", true, 3, false}}) {
    SCOPED_TRACE(row.name);
    level->isInFight = row.inFight;
    army->currentSpawnNumber = row.allies;
    GameObject* zone = MakeZone(tags::kFightPad, {0, 0, 0});
    Step();
    MoveTo(figure, {0, 0, 0});
    Step(2);
    EXPECT_EQ(button->activeSelf(), row.buttonShown);
    MoveTo(figure, kAway);
    Step(2);
    // Holds for all rows: leaving hides a button that was shown and must not reveal one that was
    // not.
    EXPECT_FALSE(button->activeSelf());
    // Every row makes its own zone at the origin, so the old one has to be gone before the next
    // row starts.
    DestroyImmediate(zone);
  }
}

TEST_F(CoinContactTest, HealZoneHealsOnePointPerFrameUntilLeft) {
  coincolid* figure = MakeFigure();
  health->health = 100;
  MakeZone(tags::kHealPad, {0, 0, 0});
  Step();
  MoveTo(figure, {0, 0, 0});
  Step(2);
  ASSERT_TRUE(figure->startheal);
  // The baseline is read after healing has begun, so points gained while entering do not count.
  // Ten further frames must then add exactly ten.
  const int before = health->health;
  Step(10);
  EXPECT_EQ(health->health, before + 10);

  MoveTo(figure, kAway);
  Step(2);
  EXPECT_FALSE(figure->startheal);
  // Read again after the exit was seen, since frames between the move and the exit may still have
  // healed.
  const int after = health->health;
  Step(10);
  EXPECT_EQ(health->health, after);
}

// Every box entered first stops the silver transfer, with a log line, whether
// or not a new one can start.
TEST_F(CoinContactTest, EnteringABoxWithSilverStartsFeedingIt) {
  coincolid* figure = MakeFigure();
  // The boxes are 10 apart and 2 wide, so the figure touches one at a time. The first is entered
  // with an empty stack, the second with silver.
  MakeBox("5", {-10, 0, 0});
  instantbox* box = MakeBox("5", {0, 0, 0});
  Step();
  // A raised myexit means that no transfer is running, which is also the state of a new figure.
  EXPECT_TRUE(figure->myexit);
  auto stops = [](const std::vector<LogLine>& lines) {
    return std::count_if(lines.begin(), lines.end(),
                         [](const LogLine& l) { return l.text == "Stopped CoingGo coroutine"; });
  };
  Log::BeginCapture();
  MoveTo(figure, {-10, 0, 0});
  Step(2);
  EXPECT_EQ(stops(Log::EndCapture()), 1) << "an empty stack starts nothing but still stops the transfer";
  EXPECT_TRUE(figure->myexit);
  EXPECT_FALSE(figure->currentSilverCoinTarget);

  MoveTo(figure, kAway);
  Step(2);
  // The coins are handed over at kAway, so the stack is already filled when the second box is
  // entered.
  GiveCoins(figure, tags::kSilverCoin, 2);
  Log::BeginCapture();
  MoveTo(figure, {0, 0, 0});
  Step(2);
  EXPECT_EQ(stops(Log::EndCapture()), 1);
  EXPECT_EQ(figure->currentSilverCoinTarget.get(), box->gameObject());
  // Two frames are far less than the one-second wait before the first coin, so the transfer is
  // pending here and has paid nothing.
  EXPECT_FALSE(figure->myexit);
}

TEST_F(CoinContactTest, EnteringTheLevelUpSpotClearsTheStopFlagOnlyWhileItHasAPrice) {
  coincolid* figure = MakeFigure();
  solidlvlup* spot = MakeLevelUpSpot({0, 0, 0});
  Step();
  MoveTo(figure, {0, 0, 0});
  Step(2);
  // The figure carries no gold, so the price alone decides whether the flag is cleared.
  EXPECT_FALSE(figure->myexit) << "price 20 is owed";
  MoveTo(figure, kAway);
  Step(2);
  EXPECT_TRUE(figure->myexit);

  // With nothing owed, entering leaves the flag raised as the previous exit left it.
  spot->numbercointag = 0;
  MoveTo(figure, {0, 0, 0});
  Step(2);
  EXPECT_TRUE(figure->myexit);
}

// A coin already on its stack that touches the figure again (its collider came
// back on, or a second contact arrived) stays where it is in the stack: it does
// not jump to the top, report an unchanged count again or play the pick-up sound.
TEST_F(CoinContactTest, ACoinAlreadyOnItsStackIsNotPickedUpAgain) {
  coincolid* figure = MakeFigure();
  GiveCoins(figure, tags::kSilverCoin, 3);
  GiveCoins(figure, tags::kGoldCoin, 2);
  Step(2);
  Transform* silver = figure->grisbug->transform();
  Transform* gold = figure->goldbug->transform();
  ASSERT_EQ(silver->childCount(), 3);
  ASSERT_EQ(gold->childCount(), 2);
  // These are copies, because the report lists keep growing and are compared with this state after
  // the repeated contacts.
  const std::vector<int> silverBefore = silverReports, goldBefore = goldReports;
  const int sounds = audio().CountPlays("tag");
  Transform* bottomSilver = silver->GetChild(0);
  Transform* bottomGold = gold->GetChild(0);

  // The contact is delivered by hand because standing still produces no second one for a carried
  // coin.
  ContactOf::Enter(figure, bottomSilver->gameObject()->GetComponent<Collider>());
  ContactOf::Enter(figure, bottomGold->gameObject()->GetComponent<Collider>());

  EXPECT_EQ(silver->GetChild(0), bottomSilver) << "still at the bottom of its stack";
  EXPECT_EQ(gold->GetChild(0), bottomGold);
  EXPECT_EQ(silver->childCount(), 3);
  EXPECT_EQ(gold->childCount(), 2);
  EXPECT_EQ(silverReports, silverBefore) << "no second report of an unchanged count";
  EXPECT_EQ(goldReports, goldBefore);
  EXPECT_EQ(audio().CountPlays("tag"), sounds) << "no second pick-up sound";

  // A loose coin touching the figure still goes onto the stack, on top.
  GameObject* loose = MakeCoin(tags::kSilverCoin, {40, 0, 0});
  // The loose coin lies far from the figure at kAway, so this direct call is the only thing that
  // can pick it up. It becomes the fourth child, index 3.
  ContactOf::Enter(figure, loose->GetComponent<Collider>());
  EXPECT_EQ(silver->GetChild(3)->gameObject(), loose);
  EXPECT_EQ(silverReports.back(), 4);
}

TEST_F(CoinContactTest, StackedCoinsLineUpPointOneApartAndCloseGapsWhenOneLeaves) {
  coincolid* figure = MakeFigure();
  GiveCoins(figure, tags::kSilverCoin, 3);
  // Coins slide into place over many frames, so positions are compared only after they had time to
  // settle.
  Step(120);
  Transform* stack = figure->grisbug->transform();
  ASSERT_EQ(stack->childCount(), 3);
  for (int i = 0; i < 3; ++i) {
    Vector3 p = stack->GetChild(i)->localPosition();
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    EXPECT_NEAR(p.y, 0.1f * static_cast<float>(i), 1e-3f);
    EXPECT_NEAR(p.z, 0.0f, 1e-3f);
    // A stacked coin is turned by -90 degrees about y, which reads back as 270.
    EXPECT_NEAR(stack->GetChild(i)->localEulerAngles().y, 270.0f, 0.5f);
  }
  // The gold holder rides above the silver stack.
  EXPECT_NEAR(figure->goldbug->transform()->localPosition().y, 0.6f + 0.3f, 1e-3f);

  GameObject* sink = GameObject::Create("sink");
  sink->SetTag(tags::kCoinTarget);
  sink->transform()->SetPosition({3, 0, 0});
  // As a transfer does: the paid coin's collider goes off first.
  stack->GetChild(0)->gameObject()->GetComponent<Collider>()->SetEnabled(false);
  // Keeping the world position makes the coin fly from where it was on the stack instead of
  // jumping to the sink. Its former neighbours each move down one index.
  stack->GetChild(0)->SetParent(sink->transform(), true);
  // The reference turns false once the coin is destroyed, so it can be tested after the coin is
  // gone.
  Ref<GameObject> paid = sink->transform()->GetChild(0)->gameObject();
  Step(120);
  EXPECT_NEAR(stack->GetChild(0)->localPosition().y, 0.0f, 1e-3f);
  EXPECT_NEAR(stack->GetChild(1)->localPosition().y, 0.1f, 1e-3f);
  EXPECT_NEAR(figure->goldbug->transform()->localPosition().y, 0.6f + 0.2f, 1e-3f);
  EXPECT_FALSE(paid) << "a coin that reached its pay spot is removed";
}

TEST_F(CoinContactTest, ACoinOnItsWayToAPaySpotIsRemovedOnlyOnceItArrives) {
  GameObject* sink = GameObject::Create("sink");
  sink->SetTag(tags::kCoinTarget);
  GameObject* coin = MakeCoin(tags::kGoldCoin, {10, 0, 0});
  // The sink is at the origin, so the coin keeps a local x of 10 and any approach shows up as a
  // smaller value.
  coin->transform()->SetParent(sink->transform(), true);
  Ref<GameObject> ref = coin;
  Step();
  EXPECT_TRUE(ref);
  EXPECT_LT(ref->transform()->localPosition().x, 10.0f);
  // In flight a coin is turned about x, unlike the turn about y that it has on a stack.
  EXPECT_NEAR(ref->transform()->localEulerAngles().x, 270.0f, 0.5f);
  Step(60);
  EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace fl::test
