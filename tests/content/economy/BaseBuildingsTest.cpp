// The armory and the gun building as the base builders make them, placed into a
// bare base and played end to end: the figure walks in and its coins leave.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "content/economy/BaseBuildings.h"
#include "content/economy/BaseTuning.h"
#include "content/economy/PaySpots.h"
#include "engine/physics/BoxCollider.h"
#include "engine/tween/TweenPlayer.h"
#include "game/buildings/GunBuilding.h"
#include "game/buildings/GunBuildingBoxColliderActivation.h"
#include "game/buildings/GunBuildingModelRotation.h"
#include "game/core/Tags.h"
#include "game/player/PlayerShooting.h"
#include "tests/game/buildings/ArmoryFixture.h"

namespace fl::test {
namespace {

// "count/max" as the floating counters show it.
std::string Counter(int count, int max) { return std::to_string(count) + "/" + std::to_string(max); }

// Adds a bare base to the armory fixture. The base stands at z -20 and not at the origin, so a
// builder that mistook its local offset for a world position would be caught: {-21, 0, -3} has to
// end up at (-21, 0, -23).
class BaseBuildingsTest : public ArmoryFixture {
 protected:
  void SetUp() override {
    ArmoryFixture::SetUp();
    base = GameObject::Create("PlayerBase");
    base->SetTag(tags::kPlayerBaseHolder);
    base->transform()->SetPosition({0, 0, -20});
  }

  GameObject* base = nullptr;
};

TEST_F(BaseBuildingsTest, BuiltArmoryPilesFreeBoxesOnItsDeckAndTakesTheFiguresCoins) {
  GameObject* root = content::BuildArmory(base->transform(), {-21, 0, -3});
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->transform()->parent(), base->transform());
  EXPECT_EQ(root->transform()->position(), Vector3(-21, 0, -23));
  auto* built = root->GetComponent<Armory>();
  ASSERT_NE(built, nullptr);
  const content::BuildingTuning& tuning = content::Buildings();
  const int max = tuning.armoryMaxBoxes;
  const int free = tuning.armoryFreeBoxes;
  const size_t slots = static_cast<size_t>(tuning.armorySlotColumns * tuning.armorySlotRows);
  ASSERT_GT(max, free + 6) << "the scenario below pays 6 coins into a pile with room for them";
  EXPECT_EQ(built->boxTemplate, PrefabRegistry::Find("armor_box"));
  EXPECT_EQ(built->boxTemplate, content::ArmorBoxTemplate());
  ASSERT_EQ(built->spawnPositions.size(), slots);
  // Positions are rounded to whole centimetres so they can be compared as integers. The set drops
  // repeats, so its size equals the number of slots only if no two boxes would be piled into the
  // same place.
  std::set<std::pair<int, int>> places;  // slot x and z in centimetres
  for (const Ref<Transform>& slot : built->spawnPositions) {
    ASSERT_TRUE(slot);
    places.insert({Mathf::RoundToInt(slot->position().x * 100), Mathf::RoundToInt(slot->position().z * 100)});
  }
  EXPECT_EQ(places.size(), slots) << "distinct slots";
  const Vector3 slot0 = built->spawnPositions.front()->position();
  // The spawn point gives the height, 1.3, and a slot gives x and z. The boxes checked further
  // down are placed by the same pairing.
  EXPECT_EQ(built->spawnTransform->position(), Vector3(slot0.x, 1.3f, slot0.z));

  auto* trigger = root->GetComponentInChildren<ArmorAddTrigger>();
  ASSERT_NE(trigger, nullptr);
  auto* pad = trigger->GetComponent<BoxCollider>();
  ASSERT_NE(pad, nullptr);
  EXPECT_TRUE(pad->isTrigger());
  EXPECT_EQ(trigger->parentArmory.get(), built);
  ASSERT_TRUE(trigger->coinDestination);
  EXPECT_TRUE(trigger->coinDestination->CompareTag(tags::kCoinTarget));
  EXPECT_TRUE(trigger->coinDestination->transform()->IsChildOf(trigger->transform()));
  // The armory stands at x -21, so the centre line is towards larger x. The gun building, at x 20,
  // is checked the other way round.
  EXPECT_GT(trigger->transform()->position().x, root->transform()->position().x + 3)
      << "the pay pad faces the base's centre line";

  auto* indicator = root->GetComponentInChildren<ArmorNumberIndicator>();
  ASSERT_NE(indicator, nullptr);
  ASSERT_TRUE(indicator->armorNumberText);
  // One frame brings the counter to 0, before the delay for the free boxes has run out.
  Step();
  EXPECT_EQ(indicator->armorNumberText->text, Counter(0, max));
  StepSeconds(tuning.armoryFreeBoxesDelay + 0.1f);
  EXPECT_EQ(indicator->armorNumberText->text, Counter(free, max));
  ASSERT_EQ(built->spawnedBoxes.size(), static_cast<size_t>(free));
  // A box is compared with the slot of its own index, so the loop also stops at the last slot in
  // case the tuning gives away more boxes than there are slots.
  for (size_t i = 0; i < static_cast<size_t>(free) && i < slots; ++i) {
    Transform* box = built->spawnedBoxes[i]->transform();
    const Vector3 slot = built->spawnPositions[i]->position();
    EXPECT_EQ(box->position(), Vector3(slot.x, 1.3f, slot.z)) << i;
    EXPECT_EQ(box->parent(), built->boxParent.get());
  }

  // The figure appears after the free boxes have been counted, so whatever is added from here on
  // was paid for. Each coin buys one box: six coins bring the counter to free + 6.
  coincolid* figure = MakeFigure();
  GiveCoins(figure, tags::kSilverCoin, 6);
  MoveTo(figure, trigger->transform()->position());
  StepSeconds(3.0f);
  EXPECT_EQ(Carried(figure), 0);
  EXPECT_EQ(indicator->armorNumberText->text, Counter(free + 6, max));
  StepSeconds(1.0f);
  EXPECT_EQ(trigger->coinDestination->transform()->childCount(), 0) << "paid coins fly in and vanish";
  EXPECT_EQ(level->currentArmory.get(), built);
  EXPECT_TRUE(level->IsArmoured());
  // One box fewer than a second ago: free + 6 less the one taken makes free + 5. The armory became
  // the level's current one along the way.
  EXPECT_EQ(indicator->armorNumberText->text, Counter(free + 5, max)) << "the new ally took a box";
}

// Behind an unlock box (as the base's unlocks hide it) the building arms the
// figure when it is paid free, then sells bullets at its own pad.
TEST_F(BaseBuildingsTest, BuiltGunBuildingArmsTheFigureWhenRevealedAndSellsBullets) {
  // The shooting component exists before the building is revealed, so the bullets handed out at
  // that moment have someone to go to.
  GameObject* range = GameObject::Create("Range");
  auto* shooting = range->AddComponent<PlayerShooting>();
  GameObject* root = nullptr;
  instantbox* box = nullptr;
  {
    // The building and its box are made in one scope, and the checks begin after it has closed,
    // which is why both pointers are declared outside. The building is handed to the box, and the
    // box is what keeps it hidden until its 3 coins are in.
    BuildScope scope;
    root = content::BuildGunBuilding(base->transform(), {20, 0, -3});
    box = content::BuildUnlockBox(base->transform(), {8, 0, -12}, 3, root);
  }
  ASSERT_NE(root, nullptr);
  EXPECT_FALSE(root->activeSelf());
  Step();
  EXPECT_TRUE(bullets.empty()) << "nothing is handed out while hidden";

  // Passing true includes inactive objects, which is needed because the whole building is still
  // hidden. The same goes for the sign below.
  auto* trigger = root->GetComponentInChildren<GunBuildingTrigger>(true);
  ASSERT_NE(trigger, nullptr);
  auto* collider = trigger->GetComponent<BoxCollider>();
  ASSERT_NE(collider, nullptr);
  EXPECT_TRUE(collider->enabled()) << "built switched on, so the first level can pay it";
  EXPECT_TRUE(collider->isTrigger());
  EXPECT_NE(trigger->GetComponent<GunBuildingBoxColliderActivation>(), nullptr)
      << "the switch sits on the object of the box it switches";
  EXPECT_LT(trigger->transform()->position().x, root->transform()->position().x - 3)
      << "the pay pad faces the base's centre line";
  ASSERT_TRUE(trigger->coinDestination);
  EXPECT_TRUE(trigger->coinDestination->CompareTag(tags::kCoinTarget));
  auto* sign = root->GetComponentInChildren<GunBuildingModelRotation>(true);
  ASSERT_NE(sign, nullptr);

  const int reveal = content::Buildings().gunRevealBullets;
  const int price = content::Price().gunPrice;
  const int sold = content::Price().gunBullets;
  coincolid* figure = MakeFigure();
  // Exactly enough for both payments: 3 open the box, and what is left must be the price of one
  // round of bullets, as checked before the figure walks on.
  GiveCoins(figure, tags::kSilverCoin, 3 + price);
  MoveTo(figure, box->transform()->position());
  StepSeconds(2.0f);
  EXPECT_TRUE(root->activeInHierarchy());
  EXPECT_EQ(root->transform()->parent(), base->transform());
  // The record holds a single entry, so the reveal hands out its bullets once and not again on
  // later frames.
  EXPECT_EQ(bullets, (std::vector<int>{reveal}));
  EXPECT_TRUE(shooting->shootingActive());
  EXPECT_EQ(shooting->ammo, reveal);
  ASSERT_EQ(Carried(figure), price);
  EXPECT_EQ(trigger->coinText->text, Counter(0, price));

  auto* building = root->GetComponent<GunBuilding>();
  ASSERT_NE(building, nullptr);
  ASSERT_TRUE(building->tweenAnimation);
  Transform* model = building->tweenAnimation->transform();
  EXPECT_EQ(model->localScale(), Vector3::one()) << "scaled in";
  // The sign's rotation is kept before the three seconds at the pad, so the turn made during them
  // can be measured at the end.
  const Quaternion signAt = sign->transform()->localRotation();

  MoveTo(figure, trigger->transform()->position());
  StepSeconds(3.0f);
  EXPECT_EQ(bullets, (std::vector<int>{reveal, sold}));
  EXPECT_EQ(Carried(figure), 0);
  // A full payment sets the counter back to 0, ready for the next sale, instead of leaving it at
  // price/price.
  EXPECT_EQ(trigger->coinText->text, Counter(0, price));
  // The ammo equals the amount sold, not that amount plus what the reveal gave: a purchase
  // replaces the load.
  EXPECT_EQ(shooting->ammo, sold);
  EXPECT_FLOAT_EQ(sign->rotationSpeed, content::Buildings().gunSignTurnSpeed);
  // Three seconds at the tuned speed, within half a degree. The angle between two rotations is at
  // most 180, so this comparison works for speeds up to 60 degrees a second.
  EXPECT_NEAR(Quaternion::Angle(signAt, sign->transform()->localRotation()), 3.0f * sign->rotationSpeed, 0.5f);
}

TEST_F(BaseBuildingsTest, OnLaterLevelsTheBuiltGunPadIsSwitchedOnWheneverTheBuildingShows) {
  MakeLevelList(1, 2);
  GameObject* root = content::BuildGunBuilding(base->transform(), {20, 0, -3});
  auto* collider = root->GetComponentInChildren<GunBuildingTrigger>()->GetComponent<BoxCollider>();
  // The pad is switched off by hand, then the base is hidden and shown. Showing a parent has to be
  // enough to switch the pad back on, without anything touching the building itself.
  collider->SetEnabled(false);
  base->SetActive(false);
  base->SetActive(true);
  EXPECT_TRUE(collider->enabled());
}

TEST_F(BaseBuildingsTest, ArmorBoxTemplateIsRegisteredOnceAndItsCratesPopIn) {
  const Prefab* crate = content::ArmorBoxTemplate();
  EXPECT_EQ(content::ArmorBoxTemplate(), crate);
  GameObject* copy = Instantiate(crate, {1, 2, 3}, Quaternion::identity());
  TweenPlayer* pop = FindPlayer(copy, "appear");
  ASSERT_NE(pop, nullptr);
  EXPECT_TRUE(pop->isPlaying());
  // The crate starts close to nothing and is at full size half a second later. The tween scales
  // the object it sits on, and the copy stays where it was placed.
  EXPECT_LT(pop->transform()->localScale().x, 0.1f);
  StepSeconds(0.5f);
  EXPECT_EQ(pop->transform()->localScale(), Vector3::one());
  EXPECT_EQ(copy->transform()->position(), Vector3(1, 2, 3));
}

}  // namespace
}  // namespace fl::test
