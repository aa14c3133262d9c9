// The base's pay spots as the content builds them: prices read from their labels,
// the level-based switches, and a figure walking onto an upgrade pad paying it.
#include "content/economy/BaseTuning.h"
#include "content/economy/PaySpots.h"
#include "content/units/UnitTemplates.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/buildings/Armory.h"
#include "game/buildings/GunBuilding.h"
#include "game/core/LevelLoadManager.h"
#include "game/core/Tags.h"
#include "game/economy/CoinHolders.h"
#include "game/economy/EnterUpgradeArea.h"
#include "game/economy/LevelBasedFreeUnlock.h"
#include "game/economy/UpgradeBuilding.h"
#include "game/economy/instantbox.h"
#include "game/economy/solidlvlup.h"
#include "tests/game/level/FlagsFixture.h"

namespace fl::test {
namespace {

class PaySpotsTest : public FlagsFixture {
 protected:
  // The scene gets a tagged base to build spots under and a level manager whose currentLevelIndex
  // the level-dependent tests set by hand. The fixture's own setup runs first.
  void SetUp() override {
    FlagsFixture::SetUp();
    base = GameObject::Create("Base");
    base->SetTag(tags::kPlayerBaseHolder);
    levels = GameObject::Create("LevelLoadManager")->AddComponent<LevelLoadManager>();
  }
  GameObject* base = nullptr;
  LevelLoadManager* levels = nullptr;
};

TEST_F(PaySpotsTest, UnlockBoxTakesItsPriceFromItsLabelAndHidesItsBuilding) {
  GameObject* barracks = GameObject::Create("Barracks");
  // The price is passed as a number, printed on the label and read back into numbercointag, so the
  // checks on 84 to 86 cover the whole round trip for 12.
  instantbox* box = content::BuildUnlockBox(base->transform(), {4, 0, 2}, 12, barracks);
  Step();
  EXPECT_EQ(box->numbercointag, 12);
  EXPECT_FLOAT_EQ(box->initialPrice, 12.0f);
  EXPECT_EQ(box->numbertag->text, "12");
  ASSERT_TRUE(box->fillingImage);
  EXPECT_FLOAT_EQ(box->fillingImage->fillAmount, 0.0f);
  EXPECT_TRUE(box->gameObject()->CompareTag(tags::kUnlockBox));
  EXPECT_TRUE(box->tagbug->CompareTag(tags::kCoinTarget));
  // The spot has to be a trigger, so a figure can walk into it and be noticed instead of being
  // blocked.
  auto* trigger = box->GetComponent<BoxCollider>();
  ASSERT_NE(trigger, nullptr);
  EXPECT_TRUE(trigger->isTrigger());
  EXPECT_FALSE(barracks->activeSelf());
  // Three more frames guard against a late reveal: a box whose price was read as zero would open
  // on a frame update.
  Step(3);
  EXPECT_TRUE(box->gameObject()->activeSelf()) << "a priced box waits to be paid";
  EXPECT_FALSE(barracks->activeSelf());
}

TEST_F(PaySpotsTest, UnlockBoxLevelSwitches) {
  struct Case {
    int level;
    std::optional<int> freeOn;
    int fromLevel;
    bool boxShown;
  };
  // Columns are level, freeOn, fromLevel and boxShown. Level 0 with fromLevel 2 hides the box,
  // while level 2 with fromLevel 2 shows it, so the bound is inclusive. The first two rows differ
  // in level alone: a freeOn value of 0 leaves the box shown on level 0 and on level 1.
  const Case cases[] = {{0, 0, 0, true}, {1, 0, 0, true}, {0, std::nullopt, 2, false}, {2, std::nullopt, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level);
    // The level must be set before the box is built, because its active state is checked straight
    // after the build with no frame in between.
    levels->currentLevelIndex = c.level;
    instantbox* box =
        content::BuildUnlockBox(base->transform(), {0, 0, 0}, 5, GameObject::Create("Gun"), c.freeOn, c.fromLevel);
    EXPECT_EQ(box->gameObject()->activeSelf(), c.boxShown);
    // The free-unlock component depends on whether freeOn was given, not on whether it matches the
    // level: the row with level 1 and freeOn 0 still has it.
    EXPECT_EQ(box->GetComponent<LevelBasedFreeUnlock>() != nullptr, c.freeOn.has_value());
    Destroy(box->gameObject());
    Step();
  }
}

TEST_F(PaySpotsTest, LevelUpSpotShowsTheFreshPrice) {
  // No frame is stepped here, so the label must already carry the opening price when the build
  // call returns.
  solidlvlup* spot = content::BuildLevelUpSpot(base->transform(), {-4, 0, 0});
  EXPECT_EQ(spot->numbertag->text, std::to_string(content::Price().levelUpOpening)) << "a fresh game's price";
  EXPECT_TRUE(spot->gameObject()->CompareTag(tags::kLevelUpSpot));
  EXPECT_EQ(spot->upgradeEffect.size(), 2u);
  for (auto& effect : spot->upgradeEffect) EXPECT_FALSE(effect->activeSelf());
}

TEST_F(PaySpotsTest, BaseUnlocksHideTheBuildingsBehindBoxesAndTheBarracksIsFreeFirst) {
  struct Case {
    int level;
    bool barracksOpensOnTouch;
  };
  // The same base is built twice. On level 0 a touch opens the barracks box for nothing; on level
  // 1 the same touch must leave it shut.
  const Case cases[] = {{0, true}, {1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    levels->currentLevelIndex = c.level;
    GameObject* root = GameObject::Create("BaseRoot");
    GameObject* barracks = GameObject::Create("Barracks", root->transform());
    // The building is placed before the unlocks are built, because they move it under a new
    // parent; the position check further down proves that it stayed at (-9, 0, -3).
    barracks->transform()->SetLocalPosition({-9, 0, -3});
    GameObject* factory = GameObject::Create("TankFactory", root->transform());
    factory->transform()->SetLocalPosition({-9, 0, 6});
    content::BuildBaseUnlocks(root->transform());
    Step();
    // The barracks is hidden through its parent lot, so the hierarchy state is what counts. The
    // factory is itself the object its box reveals, so its own flag is checked.
    EXPECT_FALSE(barracks->activeInHierarchy());
    EXPECT_FALSE(factory->activeSelf());
    // Boxes are gathered in child order, and the indexes below rely on it: 0 barracks, 1 tank
    // factory, 2 armory, 3 gun building. Changing the build order means changing these indexes.
    std::vector<instantbox*> boxes;
    for (Transform* child : root->transform()->children())
      if (auto* box = child->GetComponent<instantbox>()) boxes.push_back(box);
    ASSERT_EQ(boxes.size(), 4u);
    // The barracks comes out of its box together with its upgrade pad.
    GameObject* lot = boxes[0]->gm.get();
    ASSERT_NE(lot, nullptr);
    EXPECT_EQ(barracks->transform()->parent(), lot->transform());
    EXPECT_EQ(barracks->transform()->position(), Vector3(-9, 0, -3));
    // The argument true includes inactive objects, which is needed because the lot is still hidden
    // at this point.
    auto* upgrade = lot->GetComponentInChildren<UpgradeBuilding>(true);
    ASSERT_NE(upgrade, nullptr);
    EXPECT_EQ(upgrade->currentBuilding.get(), barracks);
    EXPECT_EQ(upgrade->coinsNeeded, content::Price().barracksUpgrade);
    EXPECT_EQ(boxes[0]->numbercointag, content::Price().barracks);
    EXPECT_EQ(boxes[1]->gm.get(), factory);
    EXPECT_EQ(boxes[1]->numbercointag, content::Price().tankFactory);
    ASSERT_TRUE(boxes[2]->gm);
    EXPECT_NE(boxes[2]->gm->GetComponent<Armory>(), nullptr);
    EXPECT_FALSE(boxes[2]->gm->activeSelf());
    EXPECT_EQ(boxes[2]->numbercointag, content::Price().armory);
    ASSERT_TRUE(boxes[3]->gm);
    EXPECT_NE(boxes[3]->gm->GetComponent<GunBuilding>(), nullptr);
    EXPECT_FALSE(boxes[3]->gm->activeSelf());
    EXPECT_EQ(boxes[3]->numbercointag, content::Price().gunBuilding);
    EXPECT_NE(root->transform()->Find("LevelUpSpot"), nullptr);
    for (const char* tag : {tags::kFightPad, tags::kHealPad}) {
      bool found = false;
      // The search covers direct children of the root, so a pad nested deeper would count as
      // absent.
      for (Transform* child : root->transform()->children()) found |= child->gameObject()->CompareTag(tag);
      EXPECT_TRUE(found) << tag;
    }

    GameObject* figure = GameObject::Create("Player");
    figure->SetTag(tags::kPlayer);
    // The handler is called directly with a collider tagged as the player, so no physics contact
    // is needed. The reveal follows on the next frame, hence the Step.
    boxes[0]->GetComponent<LevelBasedFreeUnlock>()->OnTriggerEnter(figure->AddComponent<SphereCollider>());
    Step();
    EXPECT_EQ(barracks->activeInHierarchy(), c.barracksOpensOnTouch);
    EXPECT_FALSE(factory->activeSelf());
    // Both objects go before the next pass, so the second base is built and counted without the
    // first one's boxes or player.
    Destroy(root);
    Destroy(figure);
    Step();
  }
}

TEST_F(PaySpotsTest, StarterCoinsLieLooseOnTheGroundReadyToPickUp) {
  content::RegisterCoinTemplates();
  GameObject* field = GameObject::Create("Field");
  content::LayStarterCoins(field->transform(), {0, 0, 5}, content::Price().starterCoins);
  // A fatal check, since with an empty field the loop below would pass without looking at a single
  // coin.
  ASSERT_EQ(field->transform()->childCount(), content::Price().starterCoins);
  for (Transform* coin : field->transform()->children()) {
    EXPECT_TRUE(coin->gameObject()->CompareTag(tags::kSilverCoin));
    EXPECT_TRUE(coin->gameObject()->activeInHierarchy());
    // Coins may be scattered, but by no more than one unit in z around the requested spot: 4 to 6
    // here.
    EXPECT_NEAR(coin->position().z, 5.0f, 1.0f);
  }
}

// Real contacts: a kinematic figure moved onto the pad starts the transfer.
TEST_F(PaySpotsTest, FigureWalkingOntoAnUpgradePadPaysIt) {
  GameObject* hut = GameObject::Create("Hut", base->transform());
  hut->transform()->SetPosition({0, 0, 10});
  // The builder does nothing, so the replacement is an empty object, recognised at the end by its
  // clone name.
  const Prefab* bigger = PrefabRegistry::Register("flags_test_bigger_hut", Prefab{"BiggerHut", [](GameObject*) {}});
  UpgradeBuilding* spot = content::BuildUpgradeSpot(base->transform(), {0, 0, 8}, 2, hut, bigger);

  GameObject* figure = GameObject::Create("Player");
  figure->SetTag(tags::kPlayer);
  // Starts 18 units short of the pad at z 8, so the first three frames show that no transfer
  // begins without contact.
  figure->transform()->SetPosition({0, 0, -10});
  // A kinematic body follows its transform and ignores gravity, so the figure stays exactly where
  // the test puts it.
  figure->AddComponent<Rigidbody>()->SetIsKinematic(true);
  auto* body = figure->AddComponent<SphereCollider>();
  body->SetRadius(0.5f);
  body->SetCenter({0, 0.5f, 0});
  auto* area = figure->AddComponent<EnterUpgradeArea>();
  GameObject* stack = GameObject::Create(holders::kSilver, figure->transform());
  area->silverCoinHolder = stack;
  // Four coins against a price of 2, so the test can tell paying the price from emptying the
  // stack.
  for (int i = 0; i < 4; ++i) GameObject::Create("silver_coin", stack->transform());
  Step(3);
  EXPECT_FALSE(area->enteredArea);

  figure->transform()->SetPosition({0, 0, 8});
  Step(3);
  EXPECT_TRUE(area->enteredArea);
  // The first coin moves after about 1 second and the next 0.15 later, so both are paid by about
  // 1.15 seconds and 2 seconds leaves room to spare.
  StepSeconds(2.0f);
  EXPECT_TRUE(spot->isFull());
  EXPECT_EQ(stack->transform()->childCount(), 2);
  EXPECT_EQ(spot->coinDestination->transform()->childCount(), 2);
  EXPECT_NE(base->transform()->Find("BiggerHut(Clone)"), nullptr);
}

}  // namespace
}  // namespace fl::test
