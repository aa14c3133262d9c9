// The armory's pile: free boxes on reveal, one box per paid coin up to the
// capacity, layers over the slot grid, the counter label and allies taking boxes.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/tween/TweenPlayer.h"
#include "game/economy/EnterUpgradeArea.h"
#include "game/units/AlliesHealth.h"
#include "game/units/AllyArmySkinSelector.h"
#include "tests/game/buildings/ArmoryFixture.h"

namespace fl::test {
namespace {

using Changes = std::vector<std::pair<int, int>>;

class ArmoryTest : public ArmoryFixture {
 protected:
  // Records each (count, capacity) pair in the order raised. Called before the first Step it also
  // catches the opening count, called later it does not.
  void Watch() {
    armory->onBoxNumberChanged.Add(&changes, [this](int count, int max) { changes.emplace_back(count, max); });
  }
  ArmorAddTrigger* Trigger() const { return armoryPad->GetComponent<ArmorAddTrigger>(); }
  // Counts the box objects in the scene, independently of the number the armory keeps.
  int PileSize() const { return armory->boxParent->childCount(); }

  Changes changes;
};

TEST_F(ArmoryTest, FreshArmoryShowsZeroThenFiveFreeBoxesAfterOneSecond) {
  MakeArmory();
  GameObject* model = GameObject::Create("Model", armory->transform());
  auto* appear = model->AddComponent<TweenPlayer>();
  appear->Add(TweenStep::ScaleTo(2.0f, 0.5f));
  armory->spawnAnimation = appear;
  Watch();
  EXPECT_EQ(level->currentArmory.get(), nullptr) << "registered when it starts, not when built";
  Step();
  EXPECT_EQ(level->currentArmory.get(), armory);
  EXPECT_EQ(counter->text, "0/24");
  EXPECT_TRUE(appear->isPlaying());
  EXPECT_FLOAT_EQ(armory->currentStackHeight, 1.3f);

  // Together 0.9 and 0.15 seconds bracket the one-second delay: nothing may appear before it and
  // all five boxes must be there just after.
  StepSeconds(0.9f);
  EXPECT_EQ(armory->currentBoxCount, 0);
  EXPECT_EQ(counter->text, "0/24");
  StepSeconds(0.15f);
  EXPECT_EQ(counter->text, "5/24");
  EXPECT_EQ(armory->currentBoxCount, 5);
  EXPECT_EQ(PileSize(), 5);
  // Each free box raises its own change instead of one jump from 0 to 5.
  EXPECT_EQ(changes, (Changes{{0, 24}, {1, 24}, {2, 24}, {3, 24}, {4, 24}, {5, 24}}));
  // Slot 5 is column 5 % 4 = 1 and row 5 / 4 = 1; the height is still that of the first layer.
  EXPECT_EQ(Marker(), Vector3(1, 1.3f, 1)) << "slot 5 of the first layer is next";
}

// Box k goes to slot k % 8 of layer k / 8; removing boxes walks the marker back.
TEST_F(ArmoryTest, NinthBoxStartsASecondLayerAndRemovalsWalkTheMarkerBack) {
  MakeArmory();
  // A pile parent that is moved and turned, and a marker turned its own way:
  // boxes keep the marker's world place and facing, not the parent's.
  armory->boxParent->SetPositionAndRotation({5, 0.5f, -2}, Quaternion::Euler({0, 45, 0}));
  const Quaternion facing = Quaternion::Euler({0, -30, 0});
  armory->spawnTransform->SetRotation(facing);
  // A single step starts the armory but stays well short of the one-second delay, so no free boxes
  // mix with the nine spawned by hand.
  Step();
  for (int i = 0; i < 9; ++i) armory->SpawnBox();
  ASSERT_EQ(armory->spawnedBoxes.size(), 9u);
  for (int k = 0; k < 9; ++k) {
    const int slot = k % 8;
    // Box 6 belongs at (2, 1.3, 1); box 8 is back at slot 0 but one layer of 0.3 higher, at (0,
    // 1.6, 0).
    const Vector3 expected(static_cast<float>(slot % 4), 1.3f + 0.3f * static_cast<float>(k / 8),
                           static_cast<float>(slot / 4));
    GameObject* box = armory->spawnedBoxes[static_cast<size_t>(k)].get();
    ASSERT_TRUE(box) << k;
    EXPECT_EQ(box->transform()->position(), expected) << "box " << k;
    EXPECT_EQ(box->transform()->rotation(), facing) << "box " << k;
    EXPECT_EQ(box->transform()->parent(), armory->boxParent.get()) << k;
  }
  EXPECT_EQ(armory->currentSpawnPosition, 1);
  EXPECT_FLOAT_EQ(armory->currentStackHeight, 1.6f);
  EXPECT_EQ(Marker(), Vector3(1, 1.6f, 0));

  // The reference is taken while the box is still in the list; it turns false once the object is
  // gone.
  Ref<GameObject> ninth = armory->spawnedBoxes.back();
  armory->DecreaseBox();
  // The marker stands where the next box will go, so after a removal it is over the place just
  // emptied.
  EXPECT_EQ(Marker(), Vector3(0, 1.6f, 0)) << "slot 0 of the second layer";
  EXPECT_EQ(armory->currentSpawnPosition, 0);
  Step();
  EXPECT_FALSE(ninth) << "the removed box is destroyed";

  // Slot 0 has no predecessor in its layer, so the step back goes to slot 7 and lowers the height
  // from 1.6 to 1.3.
  armory->DecreaseBox();
  EXPECT_EQ(Marker(), Vector3(3, 1.3f, 1)) << "the last slot of the first layer";
  EXPECT_EQ(armory->currentSpawnPosition, 7);
  EXPECT_FLOAT_EQ(armory->currentStackHeight, 1.3f);
  EXPECT_EQ(armory->currentBoxCount, 7);

  // The freed place is taken again by the next box.
  armory->SpawnBox();
  EXPECT_EQ(armory->spawnedBoxes.back()->transform()->position(), Vector3(3, 1.3f, 1));
  EXPECT_EQ(Marker(), Vector3(0, 1.6f, 0));
}

TEST_F(ArmoryTest, SpawnBoxIgnoresTheCapacityAndAnEmptyPileGivesNothing) {
  MakeArmory();
  // Set before the first Step, because that is when the opening count is shown.
  armory->maxBoxCount = 2;
  Step();
  EXPECT_EQ(counter->text, "0/2") << "the opening count names the real capacity";
  Watch();
  ArmorAddTrigger* trigger = Trigger();
  EXPECT_EQ(trigger->ShareRemainingCoins(), 2);
  for (int i = 0; i < 3; ++i) armory->SpawnBox();
  EXPECT_EQ(armory->currentBoxCount, 3) << "only the pay trigger tests the capacity";
  EXPECT_TRUE(armory->isFull());
  EXPECT_TRUE(trigger->isFull());
  // The remaining coins are capacity minus count with no floor at zero: 2 - 3 = -1.
  EXPECT_EQ(trigger->ShareRemainingCoins(), -1);

  for (int i = 0; i < 3; ++i) EXPECT_TRUE(armory->UseBox()) << i;
  EXPECT_FALSE(armory->IsBoxAvailable());
  EXPECT_FALSE(armory->UseBox());
  // Remembered to show that removing from an empty pile doesn't move the marker below the first
  // slot.
  const Vector3 marker = Marker();
  armory->DecreaseBox();
  EXPECT_EQ(armory->currentBoxCount, 0);
  EXPECT_EQ(Marker(), marker);
  EXPECT_EQ(Marker(), Vector3(0, 1.3f, 0)) << "back over slot 0 of the first layer";
  // Three boxes in and three out make six changes; the refused UseBox and the extra DecreaseBox
  // add none.
  EXPECT_EQ(changes, (Changes{{1, 2}, {2, 2}, {3, 2}, {2, 2}, {1, 2}, {0, 2}})) << "an empty pile raises nothing";
}

// After the five free boxes, 19 coins fill the pile; the 20th stays carried.
TEST_F(ArmoryTest, NineteenPaidCoinsFillThePileAndTheTwentiethStaysOnTheStack) {
  coincolid* figure = MakeFigure();
  GiveCoins(figure, tags::kSilverCoin, 20);
  ASSERT_EQ(Carried(figure), 20);
  MakeArmory();
  // Long enough for the free boxes, so the payment starts from a pile of five.
  StepSeconds(1.1f);
  ASSERT_EQ(counter->text, "5/24");
  EXPECT_EQ(Trigger()->parentArmory.get(), armory) << "found among the trigger's parents";
  // 24 places less the 5 free boxes.
  EXPECT_EQ(Trigger()->ShareRemainingCoins(), 19);

  MoveTo(figure, armoryPad->transform()->position());
  StepSeconds(5.0f);
  EXPECT_EQ(counter->text, "24/24");
  EXPECT_EQ(armory->currentBoxCount, 24);
  EXPECT_EQ(PileSize(), 24);
  EXPECT_EQ(Carried(figure), 1);
  auto* area = figure->GetComponent<EnterUpgradeArea>();
  EXPECT_FALSE(area->enteredArea) << "the coin that filled the pile ended the transfer";
  // 24 boxes over 8 slots fill three layers, so the height stands at 1.3 + 0.9 = 2.2, ready for a
  // fourth.
  EXPECT_FLOAT_EQ(armory->currentStackHeight, 1.3f + 3 * 0.3f) << "three full layers";

  // A full armory refuses the next visit before the first coin.
  MoveTo(figure, kAway);
  // The steps let the pad notice that the figure has left, so that coming back counts as a new
  // visit.
  Step(2);
  MoveTo(figure, armoryPad->transform()->position());
  StepSeconds(2.0f);
  EXPECT_FALSE(area->enteredArea);
  EXPECT_EQ(Carried(figure), 1);
  EXPECT_EQ(counter->text, "24/24");
}

TEST_F(ArmoryTest, ATransferRunsUntilTheCoinsRunOutAndPaidCoinsGoToTheDestination) {
  coincolid* figure = MakeFigure();
  GiveCoins(figure, tags::kSilverCoin, 3);
  MakeArmory();
  StepSeconds(1.1f);
  GameObject* destination = Trigger()->coinDestination.get();
  MoveTo(figure, armoryPad->transform()->position());
  // Time for one coin, not two: the transfer pays one by one, and the other two are still carried.
  StepSeconds(1.05f);
  EXPECT_EQ(Carried(figure), 2);
  EXPECT_EQ(destination->transform()->childCount(), 1) << "the paid coin flies to the destination";
  StepSeconds(1.0f);
  // Five free boxes and three paid ones.
  EXPECT_EQ(counter->text, "8/24");
  EXPECT_EQ(Carried(figure), 0);
  EXPECT_FALSE(figure->GetComponent<EnterUpgradeArea>()->enteredArea);
  EXPECT_FALSE(Trigger()->FilledOnce()) << "the armory never ends a transfer itself";
}

// Each new soldier asks LevelManager::IsArmoured, which takes one box while any is left.
TEST_F(ArmoryTest, NewAlliesTakeOneBoxEachUntilThePileIsEmpty) {
  MakeArmory();
  StepSeconds(1.1f);
  ASSERT_EQ(armory->currentBoxCount, 5);
  // Copied before the soldiers arrive, because the armory's own list loses each box that is taken.
  std::vector<Ref<GameObject>> boxes(armory->spawnedBoxes.begin(), armory->spawnedBoxes.end());

  std::vector<AlliesHealth*> soldiers;
  for (int i = 0; i < 6; ++i) {
    GameObject* soldier = GameObject::Create("Soldier");
    auto* health = soldier->AddComponent<AlliesHealth>();
    // The health is set before the selector's first step, so the armour bonus is added to 10.
    health->maxHealth = 10;
    soldier->AddComponent<AllyArmySkinSelector>();
    soldiers.push_back(health);
  }
  Step(2);
  // The pile holds five boxes, so the first five soldiers go from 10 to 15 and the sixth keeps 10.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(soldiers[static_cast<size_t>(i)]->maxHealth, i < 5 ? 15 : 10) << i;
  EXPECT_EQ(armory->currentBoxCount, 0);
  EXPECT_EQ(counter->text, "0/24");
  for (const Ref<GameObject>& box : boxes) EXPECT_FALSE(box);
  EXPECT_EQ(Marker(), Vector3(0, 1.3f, 0));
  // The query itself takes a box when there is one, so it comes last and on an empty pile.
  EXPECT_FALSE(level->IsArmoured());
}

TEST_F(ArmoryTest, WithoutAMarkerBoxesGoToTheSlotsAndWithoutATemplateOnlyTheCountMoves) {
  MakeArmory();
  // Cleared before the armory starts, so it never had a marker to work with.
  armory->spawnTransform = nullptr;
  Step();
  for (int i = 0; i < 9; ++i) armory->SpawnBox();
  // x and z come from the slot while its y of 9 is ignored; the height begins at 1.3 and still
  // rises by 0.3 for box 8.
  EXPECT_EQ(armory->spawnedBoxes[3]->transform()->position(), Vector3(3, 1.3f, 0));
  EXPECT_EQ(armory->spawnedBoxes[8]->transform()->position(), Vector3(0, 1.6f, 0));

  // An armory without a box template keeps only the count; allies still take its boxes.
  GameObject* plain = GameObject::Create("CountOnlyArmory");
  auto* countOnly = plain->AddComponent<Armory>();
  Step();
  for (int i = 0; i < 2; ++i) countOnly->SpawnBox();
  // The count and the list of objects are separate, and UseBox goes by the count; here two boxes
  // exist as a number alone.
  EXPECT_TRUE(countOnly->spawnedBoxes.empty());
  EXPECT_EQ(countOnly->currentBoxCount, 2);
  EXPECT_TRUE(countOnly->UseBox());
  EXPECT_TRUE(countOnly->UseBox());
  EXPECT_FALSE(countOnly->UseBox());
  EXPECT_EQ(countOnly->currentBoxCount, 0);
}

// A box destroyed by someone else still leaves the count when an ally takes it;
// otherwise the pile would never empty and every ally would be armoured.
TEST_F(ArmoryTest, ABoxDestroyedElsewhereIsStillTakenOffThePile) {
  MakeArmory();
  Step();
  for (int i = 0; i < 2; ++i) armory->SpawnBox();
  // This removes the object behind the armory's back; its entry stays in the list as an empty
  // reference.
  DestroyImmediate(armory->spawnedBoxes.back().get());
  EXPECT_TRUE(armory->UseBox());
  EXPECT_EQ(armory->currentBoxCount, 1);
  // The dead entry left the list together with the count, so the remaining entry is the living
  // box.
  EXPECT_EQ(armory->spawnedBoxes.size(), 1u);
  EXPECT_EQ(Marker(), Vector3(1, 1.3f, 0)) << "the marker is back on the freed slot";
  EXPECT_TRUE(armory->UseBox());
  EXPECT_FALSE(armory->UseBox());
}

TEST_F(ArmoryTest, CounterFollowsTheArmoryOnlyWhileEnabled) {
  MakeArmory();
  Step();
  auto* indicator = counter->GetComponent<ArmorNumberIndicator>();
  EXPECT_EQ(armory->onBoxNumberChanged.Count(), 1);
  indicator->SetEnabled(false);
  EXPECT_EQ(armory->onBoxNumberChanged.Count(), 0);
  // Nobody listens to this change, so the label keeps its old text.
  armory->SpawnBox();
  EXPECT_EQ(counter->text, "0/24");
  indicator->SetEnabled(true);
  indicator->SetEnabled(false);
  indicator->SetEnabled(true);
  EXPECT_EQ(armory->onBoxNumberChanged.Count(), 1) << "one subscription however often it is enabled";
  armory->SpawnBox();
  // The event carries the full count, so the box missed while disabled shows up with the next
  // change: 2, not 1.
  EXPECT_EQ(counter->text, "2/24");

  // Hiding the whole armory (the base during the truck trip) and showing it again.
  armory->gameObject()->SetActive(false);
  // Hiding the parent disables the label too, and that has to drop its subscription just as
  // SetEnabled does.
  EXPECT_EQ(armory->onBoxNumberChanged.Count(), 0);
  armory->gameObject()->SetActive(true);
  armory->UseBox();
  EXPECT_EQ(counter->text, "1/24");
}

TEST_F(ArmoryTest, CounterWithoutAnArmoryAndTriggerWithoutAnArmoryStayQuiet) {
  GameObject* loose = GameObject::Create("LooseCounter");
  auto* text = loose->AddComponent<Text>();
  auto* indicator = loose->AddComponent<ArmorNumberIndicator>();
  indicator->armorNumberText = text;
  indicator->UpdateText(7, 30);
  EXPECT_EQ(text->text, "7/30");
  // Disabling has no armory to unsubscribe from and must cope with that.
  indicator->SetEnabled(false);

  GameObject* pad = MakeZone("LoosePad", {0, 0, 0});
  auto* trigger = pad->AddComponent<ArmorAddTrigger>();
  EXPECT_TRUE(trigger->isFull()) << "no armory takes no coins";
  EXPECT_EQ(trigger->ShareRemainingCoins(), 0);
  // With nothing to add a box to, the call must simply return.
  trigger->CollectCoin();
  EXPECT_EQ(trigger->ShareCoinDestination(), pad) << "its own object without a destination";
}

}  // namespace
}  // namespace fl::test
