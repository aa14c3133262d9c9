// The figure paying carried silver into coin collectors, and the upgrade building
// that swaps its building once paid.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Text.h"
#include "game/core/Tags.h"
#include "game/economy/CoinHolders.h"
#include "game/economy/EnterUpgradeArea.h"
#include "game/economy/UpgradeBuilding.h"
#include "game/ui/older/UiManager.h"
#include "tests/game/level/FlagsFixture.h"

namespace fl::test {
namespace {

class UpgradeAreaTest : public FlagsFixture {
 protected:
  // Builds a player whose silver stack is a child object, a counter label for the coins carried,
  // and the prefab that paid buildings turn into.
  void SetUp() override {
    FlagsFixture::SetUp();
    base = GameObject::Create("Base");
    base->SetTag(tags::kPlayerBaseHolder);
    ui = GameObject::Create("UiManager")->AddComponent<UiManager>();
    ui->griscount = GameObject::Create("SilverCount")->AddComponent<Text>();
    GameObject* figure = GameObject::Create("Player");
    figure->SetTag(tags::kPlayer);
    area = figure->AddComponent<EnterUpgradeArea>();
    stack = GameObject::Create(holders::kSilver, figure->transform());
    area->silverCoinHolder = stack;
    bigHut = PrefabRegistry::Register("flags_test_big_hut", Prefab{"BigHut", [](GameObject*) {}});
  }

  // Coins are plain children of the stack, since the carried amount is the child count. Each gets
  // a trigger collider so that a test can see it disabled after payment.
  void Carry(int coins) {
    for (int i = 0; i < coins; ++i) {
      GameObject* coin = GameObject::Create("silver_coin", stack->transform());
      coin->SetTag(tags::kSilverCoin);
      coin->AddComponent<SphereCollider>()->SetIsTrigger(true);
    }
  }
  int Carried() const { return stack->transform()->childCount(); }

  // The spot stands at (10, 0, 0) and the hut at (12, 0, 3), so the position of the replacement
  // shows that it took the hut's place and not the spot's. Callers step a frame before reading the
  // price label.
  UpgradeBuilding* MakeBuilding(int price) {
    GameObject* obj = GameObject::Create("UpgradeSpot");
    obj->transform()->SetPosition({10, 0, 0});
    obj->AddComponent<BoxCollider>()->SetIsTrigger(true);
    auto* building = obj->AddComponent<UpgradeBuilding>();
    building->coinsNeeded = price;
    building->numbertag = GameObject::Create("Price", obj->transform())->AddComponent<Text>();
    GameObject* hut = GameObject::Create("Hut", base->transform());
    hut->transform()->SetPosition({12, 0, 3});
    building->currentBuilding = hut;
    building->upgradedBuilding = bigHut;
    return building;
  }
  static Collider* ColliderOf(Component* c) { return c->GetComponent<Collider>(); }

  GameObject* base = nullptr;
  UiManager* ui = nullptr;
  EnterUpgradeArea* area = nullptr;
  GameObject* stack = nullptr;
  const Prefab* bigHut = nullptr;
};

TEST_F(UpgradeAreaTest, CoinsMoveAfterTheWaitThenEveryFifteenHundredths) {
  Carry(6);
  UpgradeBuilding* building = MakeBuilding(10);
  Step();
  EXPECT_EQ(building->numbertag->text, "10");
  // The tests call the trigger handlers directly, so timing starts here and does not depend on
  // physics contacts.
  area->OnTriggerEnter(ColliderOf(building));
  EXPECT_TRUE(area->enteredArea);
  StepSeconds(0.95f);
  EXPECT_EQ(Carried(), 6) << "nothing moves during the first second";
  StepSeconds(0.1f);
  EXPECT_EQ(Carried(), 5);
  EXPECT_EQ(building->coinsNeeded, 9);
  EXPECT_EQ(building->numbertag->text, "9");
  EXPECT_EQ(ui->griscount->text, "5");
  // Time is now about 1.13 seconds. The second coin is due at 1.15, so it must still be on the
  // stack; the next 0.1 seconds takes it.
  StepSeconds(0.08f);
  EXPECT_EQ(Carried(), 5);
  StepSeconds(0.1f);
  EXPECT_EQ(Carried(), 4);
  EXPECT_EQ(audio().CountPlays("tagto"), 2);
  // The paid coin sits at the collector, no longer able to trigger anything.
  Transform* paid = building->transform()->GetChild(building->transform()->childCount() - 1);
  EXPECT_EQ(paid->gameObject()->name(), "silver_coin");
  EXPECT_FALSE(paid->GetComponent<Collider>()->enabled());
}

TEST_F(UpgradeAreaTest, PaidBuildingIsReplacedAndTheRestStaysOnTheStack) {
  Carry(5);
  UpgradeBuilding* building = MakeBuilding(3);
  // Held as a Ref so the test can see that the old hut is destroyed when the upgrade replaces it.
  Ref<GameObject> hut = building->currentBuilding;
  Step();
  Log::BeginCapture();
  area->OnTriggerEnter(ColliderOf(building));
  // Three coins leave at about 1.0, 1.15 and 1.3 seconds, well inside 3 seconds, so the two left
  // over prove that the transfer stopped by itself.
  StepSeconds(3.0f);
  const auto lines = Log::EndCapture();
  EXPECT_EQ(Carried(), 2);
  EXPECT_TRUE(building->filledCompletely);
  EXPECT_TRUE(building->isFull());
  EXPECT_TRUE(building->FilledOnce());
  EXPECT_EQ(building->coinsNeeded, 0);
  EXPECT_FALSE(area->enteredArea);
  EXPECT_FALSE(ColliderOf(building)->enabled());
  EXPECT_FALSE(hut);
  EXPECT_EQ(audio().CountPlays("tagto"), 2) << "the last coin plays no sound";
  // The label keeps the value from the second coin, 5 - 2 = 3, although 2 coins are now carried.
  EXPECT_EQ(ui->griscount->text, "3") << "nor refreshes the count";
  auto has = [&](const char* t) {
    return std::any_of(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text == t; });
  };
  EXPECT_TRUE(has("CoinTransferCoroutineStarted"));
  EXPECT_TRUE(has("Inside Stop Transfer"));
  Transform* upgraded = base->transform()->Find("BigHut(Clone)");
  ASSERT_NE(upgraded, nullptr);
  EXPECT_EQ(upgraded->position(), Vector3(12, 0, 3));

  // The collider is already disabled, but this direct call bypasses that, so the refusal has to
  // come from the full collector.
  area->OnTriggerEnter(ColliderOf(building));
  EXPECT_FALSE(area->enteredArea) << "a full collector refuses the next visit";
  // A coin too many must not push the remaining price below zero.
  building->GotCoin();
  EXPECT_EQ(building->coinsNeeded, 0);
}

TEST_F(UpgradeAreaTest, LeavingStopsTheTransferAtItsNextStep) {
  Carry(5);
  UpgradeBuilding* building = MakeBuilding(10);
  Step();
  area->OnTriggerEnter(ColliderOf(building));
  StepSeconds(1.05f);
  ASSERT_EQ(Carried(), 4);
  area->OnTriggerExit(ColliderOf(building));
  EXPECT_FALSE(area->enteredArea);
  // Long enough for many more coins at 0.15 seconds apiece, so an unchanged count means that the
  // transfer has ended.
  StepSeconds(2.0f);
  EXPECT_EQ(Carried(), 4);

  area->OnTriggerEnter(ColliderOf(building));
  StepSeconds(0.5f);
  EXPECT_EQ(Carried(), 4) << "a new visit waits again";
  // The second visit is now 1.1 seconds old: past the fresh one-second wait, but short of the next
  // coin at 1.15.
  StepSeconds(0.6f);
  EXPECT_EQ(Carried(), 3);
}

TEST_F(UpgradeAreaTest, NothingStartsWithoutCoinsOrWithABusyFigure) {
  UpgradeBuilding* first = MakeBuilding(10);
  UpgradeBuilding* second = MakeBuilding(10);
  Step();
  area->OnTriggerEnter(ColliderOf(first));
  EXPECT_FALSE(area->enteredArea) << "an empty stack does nothing";
  GameObject* plain = GameObject::Create("Rock");
  // The stack is filled before the rock is touched, so that refusal cannot be put down to missing
  // coins.
  Carry(4);
  area->OnTriggerEnter(plain->AddComponent<BoxCollider>());
  EXPECT_FALSE(area->enteredArea) << "not a collector";

  area->OnTriggerEnter(ColliderOf(first));
  // The second collector is entered while the first is still being served, and the visit is
  // ignored, not queued.
  area->OnTriggerEnter(ColliderOf(second));
  StepSeconds(1.5f);
  EXPECT_LT(first->coinsNeeded, 10);
  EXPECT_EQ(second->coinsNeeded, 10) << "one collector at a time";
}

TEST_F(UpgradeAreaTest, CollectorRemovedMidTransferEndsIt) {
  Carry(5);
  UpgradeBuilding* building = MakeBuilding(10);
  // The destination is a separate object, so the coin already paid can be counted away from the
  // collector that is about to be destroyed.
  building->coinDestination = GameObject::Create("Chest");
  Step();
  area->OnTriggerEnter(ColliderOf(building));
  StepSeconds(1.05f);
  ASSERT_EQ(Carried(), 4);
  EXPECT_EQ(building->coinDestination->transform()->childCount(), 1) << "coins go to the chosen destination";
  // No exit handler is called. The transfer has to notice the loss itself and clear enteredArea,
  // or the figure would stay busy and refuse the next collector.
  Destroy(building->gameObject());
  StepSeconds(1.0f);
  EXPECT_EQ(Carried(), 4);
  EXPECT_FALSE(area->enteredArea) << "no exit comes from a destroyed collector";

  // The next collector still takes coins.
  UpgradeBuilding* next = MakeBuilding(10);
  Step();
  area->OnTriggerEnter(ColliderOf(next));
  StepSeconds(1.05f);
  EXPECT_EQ(Carried(), 3);
}

}  // namespace
}  // namespace fl::test
