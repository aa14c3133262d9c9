/*
 * Follows coins as they leave the figure's stacks and pay down the price of an unlock box (silver)
 * or a level-up spot (gold). A typical test fills a stack at kAway, walks onto the spot with Enter
 * and lets WatchPrice note the time of each price change. The figure's myexit flag stops both
 * kinds of transfer, which is why several tests place a box and a spot side by side. The level-up
 * price also lives in PlayerPrefs, so it outlasts the spot that wrote it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "game/core/SaveKeys.h"
#include "game/core/Tags.h"
#include "game/units/MarchLineManager.h"
#include "tests/game/economy/EconomyFixture.h"

namespace fl::test {
namespace {

class CoinTransferTest : public EconomyFixture {
 protected:
  // Walks the figure onto `spot` and returns the game time of the frame that saw the entry.
  double Enter(coincolid* figure, Component* spot) {
    // The step has to come between the move and reading the clock, since the contact is only
    // noticed while stepping. Tests measure the one-second wait from the returned time.
    MoveTo(figure, spot->transform()->position());
    Step();
    return Time::time;
  }
};

TEST_F(CoinTransferTest, SilverWaitsOneSecondThenPaysOneCoinPerGivingStep) {
  coincolid* figure = MakeFigure();
  GiveCoins(figure, tags::kSilverCoin, 4);
  // Picking up the four coins already reported 1 to 4. Clearing the list leaves only the reports
  // of the payments.
  silverReports.clear();
  instantbox* box = MakeBox("10", {0, 0, 0});
  auto* fill = GameObject::Create("Fill")->AddComponent<Image>();
  box->fillingImage = fill;
  Step();
  const double entered = Enter(figure, box);

  const std::vector<double> paid = WatchPrice(box->numbercointag, 2.0);
  ASSERT_EQ(paid.size(), 4u);
  // Contacts and payments fall on whole frames, so the times are compared with a small tolerance.
  EXPECT_NEAR(paid[0] - entered, 1.0, 0.05);
  for (size_t i = 1; i < paid.size(); ++i) EXPECT_NEAR(paid[i] - paid[i - 1], figure->coinGivingSpeed, 0.03);
  EXPECT_EQ(box->numbercointag, 6);
  EXPECT_EQ(box->numbertag->text, "6");
  // Every coin that leaves reports the count still on the stack, down to the final 0.
  EXPECT_EQ(silverReports, (std::vector<int>{3, 2, 1, 0}));
  EXPECT_EQ(audio().CountPlays("tagto"), 4);
  // The image shows the share already paid: 4 of 10 coins is 0.4.
  EXPECT_NEAR(fill->fillAmount, 0.4f, 1e-5f);
  // The stack ran out: the transfer is over and the box is forgotten.
  EXPECT_TRUE(figure->myexit);
  EXPECT_FALSE(figure->currentSilverCoinTarget);
}

TEST_F(CoinTransferTest, LeavingTheBoxStopsTheTransferAtItsNextStep) {
  coincolid* figure = MakeFigure();
  GiveCoins(figure, tags::kSilverCoin, 10);
  instantbox* box = MakeBox("20", {0, 0, 0});
  Step();
  Enter(figure, box);
  while (box->numbercointag > 18) Step();

  MoveTo(figure, kAway);
  while (!figure->myexit) Step();
  // One more coin may go in before the exit is noticed, so the price is read here instead of being
  // assumed to be 18.
  const int priceAtExit = box->numbercointag;
  StepSeconds(2.0f);
  EXPECT_EQ(box->numbercointag, priceAtExit);
  // No coin is lost or paid twice: what left the stack equals what the price dropped. At a price
  // of 18, two were paid and eight remain.
  EXPECT_EQ(figure->SilverCount(), 10 - (20 - priceAtExit));

  // Coming back waits a full second again before the first coin.
  const double entered = Enter(figure, box);
  const std::vector<double> paid = WatchPrice(box->numbercointag, 1.2);
  ASSERT_FALSE(paid.empty());
  EXPECT_NEAR(paid[0] - entered, 1.0, 0.05);
}

TEST_F(CoinTransferTest, EmptyStackOnABoxDoesNothingAndLaterCoinsWaitForReEntry) {
  coincolid* figure = MakeFigure();
  instantbox* box = MakeBox("5", {0, 0, 0});
  Step();
  Enter(figure, box);
  StepSeconds(2.0f);
  EXPECT_EQ(box->numbercointag, 5);
  // With no silver to give, entering the box leaves the flag raised and sets no target.
  EXPECT_TRUE(figure->myexit);
  EXPECT_FALSE(figure->currentSilverCoinTarget);

  GiveCoins(figure, tags::kSilverCoin, 3);
  ASSERT_EQ(figure->SilverCount(), 3);
  StepSeconds(3.0f);
  EXPECT_EQ(box->numbercointag, 5) << "coins picked up on the box are not paid in while standing there";
  EXPECT_EQ(figure->SilverCount(), 3);

  // Only a new entry starts a transfer, so the figure has to leave the box and be seen outside it
  // before it returns.
  MoveTo(figure, kAway);
  Step(2);
  Enter(figure, box);
  // The one-second wait and all three payments have to fit into this time, taking the price from 5
  // to 2.
  StepSeconds(1.5f);
  EXPECT_EQ(box->numbercointag, 2);
  EXPECT_EQ(figure->SilverCount(), 0);
}

TEST_F(CoinTransferTest, PaidUpBoxRevealsItsBuildingAndKeepsTheRestOfTheStack) {
  coincolid* figure = MakeFigure();
  GiveCoins(figure, tags::kSilverCoin, 5);
  GameObject* base = GameObject::Create("Base");
  // The revealed building is expected to end up under the object with this tag.
  base->SetTag(tags::kPlayerBaseHolder);
  instantbox* box = MakeBox("2", {0, 0, 0});
  // Paying up destroys the box, so the references to it and to its building are taken while it
  // still exists.
  Ref<GameObject> boxObject = box->gameObject();
  Ref<GameObject> building = box->gm;
  Step();
  Enter(figure, box);
  StepSeconds(2.0f);

  EXPECT_FALSE(boxObject);
  ASSERT_TRUE(building);
  EXPECT_TRUE(building->activeSelf());
  EXPECT_EQ(building->transform()->parent(), base->transform());
  EXPECT_EQ(audio().CountPlays("tent"), 1);
  // Only the price is taken: five coins minus two leaves three.
  EXPECT_EQ(figure->SilverCount(), 3);
  EXPECT_FALSE(figure->currentSilverCoinTarget);
}

TEST_F(CoinTransferTest, DestroyedTargetEndsTheTransferAtItsNextStep) {
  coincolid* figure = MakeFigure();
  GiveCoins(figure, tags::kSilverCoin, 6);
  instantbox* box = MakeBox("20", {0, 0, 0});
  Step();
  Enter(figure, box);
  while (box->numbercointag > 19) Step();
  Destroy(box->gameObject());
  StepSeconds(1.0f);
  EXPECT_TRUE(figure->myexit);
  // One coin was paid before the box went. The other five stay on the stack, with no target left
  // to receive them.
  EXPECT_EQ(figure->SilverCount(), 5);
}

TEST_F(CoinTransferTest, GoldLevelsTheSpotUpMidStackAndStopsThere) {
  GameObject* line = GameObject::Create("MarchLine");
  // Twelve points are more than the ten expected to be active after the level-up, so the rise from
  // 8 to 10 is not limited by the line's length.
  for (int i = 0; i < 12; ++i) GameObject::Create("Point", line->transform())->SetTag(tags::kWaitPoint);
  auto* march = line->AddComponent<MarchLineManager>();
  coincolid* figure = MakeFigure();
  // Two coins more than the opening price of 20, to show that the transfer does not carry on into
  // the next price.
  GiveCoins(figure, tags::kGoldCoin, 22);
  goldReports.clear();
  auto* label = GameObject::Create("Price")->AddComponent<Text>();
  solidlvlup* spot = MakeLevelUpSpot({0, 0, 0});
  spot->numbertag = label;
  ASSERT_EQ(spot->numbercointag, 20) << "a fresh game opens at 10 x 0 + 20";
  ASSERT_EQ(march->activatedDotNumber, 8);
  Step();
  const double entered = Enter(figure, spot);

  const std::vector<double> paid = WatchPrice(spot->numbercointag, 6.0);
  // Each coin changes the price once. Nineteen take it from 20 to 1, and the twentieth replaces it
  // with 40, so WatchPrice never sees a 0.
  ASSERT_EQ(paid.size(), 20u) << "19 coins lower the price; the 20th renews it";
  EXPECT_NEAR(paid[0] - entered, 1.0, 0.05);
  EXPECT_EQ(save::Get(save::kSolidLevel), 1);
  EXPECT_EQ(spot->numbercointag, 40);
  EXPECT_EQ(label->text, "40");
  EXPECT_EQ(PlayerPrefs::GetInt(solidlvlup::kPriceKey, -1), 40);
  EXPECT_EQ(march->activatedDotNumber, 10);
  EXPECT_EQ(figure->GoldCount(), 2) << "the rest stays on the stack";
  EXPECT_EQ(goldReports.back(), 2);

  // The two left go into the new price after leaving and coming back.
  MoveTo(figure, kAway);
  Step(2);
  Enter(figure, spot);
  StepSeconds(2.0f);
  // Both remaining coins count towards the renewed price: 40 minus 2 is 38.
  EXPECT_EQ(spot->numbercointag, 38);
  EXPECT_EQ(figure->GoldCount(), 0);
  // The figure is still standing on the spot, so this write comes from the empty stack and not
  // from leaving.
  EXPECT_EQ(PlayerPrefs::GetInt(solidlvlup::kPriceKey, -1), 38) << "running out of gold stores the price";
}

TEST_F(CoinTransferTest, LeavingTheLevelUpSpotStoresItsPriceEvenWhenNothingWasPaid) {
  coincolid* figure = MakeFigure();
  solidlvlup* spot = MakeLevelUpSpot({0, 0, 0});
  Step();
  ASSERT_FALSE(PlayerPrefs::HasKey(solidlvlup::kPriceKey));
  Enter(figure, spot);
  // Waits past the moment when a first coin would be due, which shows that nothing is paid without
  // gold.
  StepSeconds(1.5f);
  MoveTo(figure, kAway);
  Step(2);
  // The default of -1 tells a missing key apart from a stored price.
  EXPECT_EQ(PlayerPrefs::GetInt(solidlvlup::kPriceKey, -1), 20);

  // A later spot (a restart) opens at the stored price.
  PlayerPrefs::SetInt(solidlvlup::kPriceKey, 13);
  // 13 differs from the fresh price of 20, so it can only have come from the stored value.
  EXPECT_EQ(MakeLevelUpSpot({10, 0, 10})->numbercointag, 13);
}

// Both transfers share one stop flag: stepping off the level-up spot while
// still on an unlock box ends the silver transfer too.
TEST_F(CoinTransferTest, LeavingTheLevelUpSpotAlsoStopsASilverTransfer) {
  coincolid* figure = MakeFigure();
  GiveCoins(figure, tags::kSilverCoin, 10);
  instantbox* box = MakeBox("20", {0, 0, 0});
  MakeLevelUpSpot({1.5f, 0, 0});
  Step();
  // The box spans x from -1 to 1 and the spot from 0.5 to 2.5. With its radius of 0.5 the figure
  // touches both at 0.8.
  MoveTo(figure, {0.8f, 0, 0});
  Step();
  while (box->numbercointag > 18) Step();
  ASSERT_FALSE(figure->myexit);

  // At -0.6 the figure reaches only to -0.1, so it has left the spot but still overlaps the box.
  MoveTo(figure, {-0.6f, 0, 0});
  Step(2);
  ASSERT_EQ(figure->currentSilverCoinTarget.get(), box->gameObject()) << "still standing on the box";
  EXPECT_TRUE(figure->myexit);
  const int price = box->numbercointag;
  StepSeconds(1.0f);
  EXPECT_EQ(box->numbercointag, price);
}

// The two transfers share one stop flag. Each row runs a gold transfer on the
// level-up spot, then makes one move that only concerns an unlock box; the gold
// transfer must stop with it.
TEST_F(CoinTransferTest, AnUnlockBoxMoveStopsARunningGoldTransfer) {
  struct Row {
    const char* name;
    int silver;
    float startX;  // 2.0: on the spot only; 0.8: on the box and the spot
    float endX;
  };
  // Both end positions still touch the level-up spot, so leaving the spot cannot be what stops the
  // gold.
  const Row rows[] = {
      {"stepping onto a box with no silver", 0, 2.0f, 0.8f},
      {"stepping off the box being fed", 10, 0.8f, 2.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A price stored while the previous row ran would make the new spot open below 20.
    PlayerPrefs::DeleteKey(solidlvlup::kPriceKey);
    coincolid* figure = MakeFigure();
    GiveCoins(figure, tags::kSilverCoin, row.silver);
    GiveCoins(figure, tags::kGoldCoin, 10);
    instantbox* box = MakeBox("20", {0, 0, 0});
    solidlvlup* spot = MakeLevelUpSpot({1.5f, 0, 0});
    Step();
    MoveTo(figure, {row.startX, 0, 0});
    Step();
    while (spot->numbercointag > 18) Step();
    ASSERT_FALSE(figure->myexit);

    MoveTo(figure, {row.endX, 0, 0});
    Step(2);
    EXPECT_TRUE(figure->myexit);
    // Counts are taken after the flag went up, so any later change would mean that a transfer is
    // still running.
    const int gold = figure->GoldCount();
    const int silver = figure->SilverCount();
    StepSeconds(1.0f);
    EXPECT_EQ(figure->GoldCount(), gold);
    EXPECT_EQ(figure->SilverCount(), silver);
    EXPECT_LT(spot->numbercointag, 20);
    // The loop above ends at 18 or just below the last payment, and one coin may slip in before
    // the move is noticed, which gives 17.
    EXPECT_GE(spot->numbercointag, 17) << "at most one coin went in after the move";

    // The next row builds its own figure, box and spot in the same places, so these must not stay
    // behind to touch them.
    DestroyImmediate(figure->gameObject());
    DestroyImmediate(box->gameObject());
    DestroyImmediate(spot->gameObject());
    Step();
  }
}

// Stepping off the level-up spot and straight back on does not leave the first
// transfer running beside the new one: the new visit waits its second and then
// pays one coin per giving step.
TEST_F(CoinTransferTest, QuickReEntryOnTheLevelUpSpotPaysAtOneRate) {
  coincolid* figure = MakeFigure();
  GiveCoins(figure, tags::kGoldCoin, 10);
  solidlvlup* spot = MakeLevelUpSpot({0, 0, 0});
  Step();
  Enter(figure, spot);
  // Half a second lies inside the first visit's wait, so that transfer has started but has not
  // paid yet.
  StepSeconds(0.5f);
  MoveTo(figure, kAway);
  Step(2);
  const double entered = Enter(figure, spot);

  const std::vector<double> paid = WatchPrice(spot->numbercointag, 1.6);
  ASSERT_GE(paid.size(), 3u);
  // A first transfer still alive would pay about half a second after the return, well before the
  // new visit's full second is over.
  EXPECT_NEAR(paid[0] - entered, 1.0, 0.05);
  // Two transfers side by side would also show up as gaps shorter than one giving step.
  for (size_t i = 1; i < paid.size(); ++i) EXPECT_NEAR(paid[i] - paid[i - 1], figure->coinGivingSpeed, 0.03);
}

}  // namespace
}  // namespace fl::test
