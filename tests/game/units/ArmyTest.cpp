// Army production and bookkeeping: the march line, barracks, tank factory and
// the fight's end.
#include <gtest/gtest.h>

#include "UnitsFixture.h"
#include "engine/core/Prefab.h"
#include "game/buildings/Armory.h"
#include "game/core/LevelManager.h"
#include "game/core/MyGameEventsManager.h"
#include "game/core/SaveKeys.h"
#include "game/core/Tags.h"
#include "game/ui/older/UiManager.h"
#include "game/units/AlliesHealth.h"
#include "game/units/AllyArmySkinSelector.h"
#include "game/units/ArmySpawnManager.h"
#include "game/units/MarchLineManager.h"
#include "game/units/UnitShooting.h"
#include "game/units/WaitPoint.h"
#include "game/units/ai/AIActions.h"
#include "game/units/ai/SoldierStateController.h"
#include "game/units/ai/TankStateController.h"
#include "game/units/instantarmy.h"
#include "game/units/tankctr.h"
#include "game/units/tankinstant.h"

namespace fl::test {
namespace {

// The fixture assembles the army's scene from bare managers and minimal unit templates. A test
// calls MakeManagers and then steps once or runs for some seconds before it relies on the line or
// on unit health. Soldiers begin in the march state, whose enter action claims a waiting point, so
// spawning soldiers is what fills the line.
class ArmyTest : public UnitsFixture {
 protected:
  void SetUp() override {
    UnitsFixture::SetUp();
    march = MakeState("March");
    // The state keeps a pointer to the fixture's own claim member, so that member has to outlive
    // every soldier that may enter the state.
    march->stateEnterActions = {&claim};
  }

  // The scene managers the army talks to; the march line gets `points` waiting points.
  void MakeManagers(int points = MarchLineManager::kMaxWaitPoints) {
    // Each call overwrites the fixture's pointers without removing the old objects. Tests that
    // call it in a loop therefore destroy the whole scene at the end of each pass.
    hub = GameObject::Create("Hub")->AddComponent<MyGameEventsManager>();
    level = GameObject::Create("Level")->AddComponent<LevelManager>();
    ui = GameObject::Create("Ui")->AddComponent<UiManager>();
    army = GameObject::Create("Army")->AddComponent<ArmySpawnManager>();
    GameObject* lineObject = GameObject::Create("MarchLine");
    for (int i = 0; i < points; ++i) {
      GameObject* p = GameObject::Create("WaitPoint", lineObject->transform());
      p->SetTag(tags::kWaitPoint);
      p->AddComponent<WaitPoint>();
      // Points lie in rows of five going backwards: point 7 gets x = 7 % 5 = 2 and z = -(7 / 5) =
      // -1.
      p->transform()->SetLocalPosition({static_cast<float>(i % 5), 0, -static_cast<float>(i / 5)});
    }
    background = GameObject::Create("Background", lineObject->transform())->transform();
    // Three different scale values let a test see that only y is rewritten and that x and z keep
    // their 2 and 3.
    background->SetLocalScale({2, 1, 3});
    line = lineObject->AddComponent<MarchLineManager>();
    line->waitAreaBackground = background;
    army->armySoldiers = {
        PrefabRegistry::Register("test_soldier", {"Soldier", [this](GameObject* g) {
                                                    // The builder captures the fixture, so it reads
                                                    // march when a soldier is made and not when the
                                                    // template is registered.
                                                    auto* h = g->AddComponent<AlliesHealth>();
                                                    h->maxHealth = 4;
                                                    g->AddComponent<UnitShooting>();
                                                    g->AddComponent<SoldierStateController>()->currentState = march;
                                                  }})};
    army->tankSoldiers = {PrefabRegistry::Register("test_tank", {"Tank", [](GameObject* g) {
                                                                   auto* h = g->AddComponent<AlliesHealth>();
                                                                   h->unitType = UnitType::Tank;
                                                                   h->maxHealth = 20;
                                                                   g->AddComponent<TankStateController>();
                                                                 }})};
  }

  // Counts listed soldiers only. Tanks have their own list, and a dead soldier still lying in the
  // scene is no longer included.
  int Alive() const { return static_cast<int>(army->spawnedArmySoldiers.size()); }

  AllyRequestMarchingPosition claim;
  AIState* march = nullptr;
  MyGameEventsManager* hub = nullptr;
  LevelManager* level = nullptr;
  UiManager* ui = nullptr;
  ArmySpawnManager* army = nullptr;
  MarchLineManager* line = nullptr;
  Transform* background = nullptr;
};

// Capacity is 2 x soldier level + 8, at most 40; the background grows a step per 5 points.
TEST_F(ArmyTest, MarchLineCapacityAndBackgroundFollowTheSoldierLevel) {
  struct Case {
    int soldierLevel, capacity;
    float backgroundY;
  };
  // Level 6 gives 2 x 6 + 8 = 20 places, and level 25 would give 58 but is held at 40. The heights
  // fit 0.13 x (capacity / 5 + 1) with whole division: 8 places make 2 steps or 0.26, 20 make 5
  // steps or 0.65, 40 make 9 steps or 1.17.
  const Case cases[] = {{0, 8, 0.26f}, {1, 10, 0.39f}, {6, 20, 0.65f}, {16, 40, 1.17f}, {25, 40, 1.17f}};
  for (const Case& c : cases) {
    // The level is stored before the managers are made, so the line finds it when it works out its
    // capacity.
    save::Set(save::kSolidLevel, c.soldierLevel);
    MakeManagers();
    Step(1);
    EXPECT_EQ(line->activatedDotNumber, c.capacity) << "level " << c.soldierLevel;
    int shown = 0;
    for (auto& p : line->waitPoints) shown += p->gameObject()->activeSelf();
    EXPECT_EQ(shown, c.capacity);
    EXPECT_NEAR(background->localScale().y, c.backgroundY, 1e-5f);
    EXPECT_EQ(background->localScale().x, 2.0f);
    EXPECT_EQ(background->localScale().z, 3.0f);
    // The loop runs over a copy so that it does not depend on the engine's list staying unchanged
    // while objects are destroyed. The Step after it lets them be freed before the next pass
    // builds new managers.
    for (GameObject* g : std::vector<GameObject*>(AllGameObjects())) Destroy(g);
    Step(1);
  }
}

TEST_F(ArmyTest, WaitPointsAreCollectedInOrderAndTheLastClaimFillsTheLine) {
  MakeManagers();
  Step(1);
  // The size is asserted because the lines below index into the list.
  ASSERT_EQ(line->waitPoints.size(), 40u);
  // With no soldier level set by this test the capacity is 8, so index 8 is the first point beyond
  // it.
  EXPECT_FALSE(line->waitPoints[8]->gameObject()->activeSelf()) << "points beyond the capacity stay hidden";
  int full = 0;
  hub->onMarchLineFull.Add(this, [&full] { ++full; });
  // Seven of the eight places are claimed here, which must not yet raise the full event.
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(line->GiveNextWaitPointTransform(), line->waitPoints[static_cast<size_t>(i)].get());
  EXPECT_EQ(full, 0);
  EXPECT_FALSE(line->IsMarchLineFull());
  // The eighth claim goes through the variant that returns a position instead of a transform. Both
  // draw on the same count, and the event is raised within the claim itself.
  EXPECT_EQ(line->GiveNextWaitPoint(), line->waitPoints[7]->position());
  EXPECT_EQ(full, 1);
  EXPECT_TRUE(line->IsMarchLineFull());
  EXPECT_EQ(army->SpawnArmy(0, {}), nullptr) << "a full line refuses soldiers";
  line->FightStarted();
  EXPECT_FALSE(line->IsMarchLineFull());
}

// First soldier about 6 s after the barracks is built (5 s set-up, 1 s countdown),
// then one every 2.5 s; at soldier level 0 the ninth waits for the next fight's end.
TEST_F(ArmyTest, BarracksTimingAndTheNinthSoldierAfterTheNextFight) {
  MakeManagers();
  GameObject* barracks = GameObject::Create("Barracks");
  barracks->transform()->SetPosition({3, 0, 3});
  auto* production = barracks->AddComponent<instantarmy>();
  // The two runs bracket the first soldier: none after 5.9 s, one after 6.1 s.
  engine->RunSeconds(5.9f);
  EXPECT_EQ(Alive(), 0);
  engine->RunSeconds(0.2f);
  EXPECT_EQ(Alive(), 1);
  EXPECT_EQ(army->spawnedArmySoldiers[0]->position(), Vector3(3, 0, 3));
  // This brings the total to 8.5 s, just short of the second soldier, which the next 0.2 s must
  // deliver.
  engine->RunSeconds(2.4f);
  EXPECT_EQ(Alive(), 1);
  engine->RunSeconds(0.2f);
  EXPECT_EQ(Alive(), 2);
  // Six more intervals of 2.5 s take the count from 2 to 8, the full capacity at level 0.
  engine->RunSeconds(2.5f * 6);
  EXPECT_EQ(Alive(), 8);
  EXPECT_FALSE(production->canSpawnSoldier) << "the eighth claim filled the line";
  engine->RunSeconds(10.0f);
  EXPECT_EQ(Alive(), 8);

  // The places are free again from here on, so the 10 s without a new soldier show that the fight
  // itself holds production back and not the line.
  level->StartFight();
  EXPECT_EQ(line->occupiedDotNumber, 0) << "the fight start empties the line";
  engine->RunSeconds(10.0f);
  EXPECT_EQ(Alive(), 8) << "no production during a fight";
  level->ActivateFightOver();
  // Slightly more than one interval is enough for the ninth soldier, so production resumes without
  // repeating the 5 s set-up.
  engine->RunSeconds(2.6f);
  EXPECT_EQ(Alive(), 9);
}

TEST_F(ArmyTest, BarracksStartsPausedWhenBuiltDuringAFight) {
  MakeManagers();
  Step(1);
  // The flag is set directly, so no fight start is raised. A barracks built now can learn of the
  // fight only by reading the flag, and the check below runs before any Step.
  level->isInFight = true;
  auto* production = GameObject::Create("Barracks")->AddComponent<instantarmy>();
  EXPECT_FALSE(production->canSpawnSoldier);
  // Eight seconds is longer than the 6 s a barracks needs for its first soldier in peace.
  engine->RunSeconds(8.0f);
  EXPECT_EQ(Alive(), 0);
}

// The last ally dying ends the fight (soldier or tank alike).
TEST_F(ArmyTest, LastAllyDeathEndsTheFight) {
  // With 0 the soldier dies last, with 1 the tank does.
  for (int lastKind : {0, 1}) {
    MakeManagers();
    Step(1);
    GameObject* soldier = army->SpawnArmy(0, {});
    GameObject* tank = army->SpawnTank(0, {2, 0, 0});
    // The units need a frame to fill their health before they can be hit.
    Step(1);
    level->StartFight();
    int over = 0;
    level->onFightOver.Add(this, [&over] { ++over; });
    GameObject* first = lastKind == 0 ? tank : soldier;
    GameObject* last = lastKind == 0 ? soldier : tank;
    // 100 is far above the 4 and 20 hit points of the templates. No Step follows either hit, so
    // lists, counts and flags must all be settled inside TakeDamage.
    first->GetComponent<AlliesHealth>()->TakeDamage(100);
    EXPECT_EQ(over, 0);
    EXPECT_TRUE(level->isInFight);
    last->GetComponent<AlliesHealth>()->TakeDamage(100);
    EXPECT_EQ(over, 1) << lastKind;
    EXPECT_FALSE(level->isInFight);
    EXPECT_FALSE(ui->fight);
    EXPECT_TRUE(army->isFightOver());
    EXPECT_EQ(army->ShareNumberOfAlliesDied(), 2);
    EXPECT_TRUE(army->spawnedArmySoldiers.empty());
    EXPECT_TRUE(army->spawnedTankSoldiers.empty());
    for (GameObject* g : std::vector<GameObject*>(AllGameObjects())) Destroy(g);
    Step(1);
  }
}

TEST_F(ArmyTest, ReduceSpawnNumberWithAnotherTypeCountsAndLogs) {
  MakeManagers();
  Step(1);
  GameObject* soldier = army->SpawnArmy(0, {});
  Log::BeginCapture();
  // The type selects the list to clear, and this one matches neither. The living count still drops
  // from 1 to 0 and the dead count rises to 1, but the soldier stays listed, so Alive() remains 1.
  army->ReduceSpawnNumber(UnitType::BigSoldier, soldier->transform());
  EXPECT_TRUE(Log::CapturedContains("Invalid enemy type found. Cannot clear from any spawned enemy list"));
  Log::EndCapture();
  EXPECT_EQ(army->currentSpawnNumber, 0);
  EXPECT_EQ(army->numberOfAlliesDied, 1);
  EXPECT_EQ(Alive(), 1);
}

// Discarding kills every ally, zeroes the count but not the dead count, clears the
// line and ends the fight; the removed units announce themselves.
TEST_F(ArmyTest, DiscardAllUnits) {
  MakeManagers();
  Step(1);
  // Refs are kept because most of these units are freed during the test and are checked
  // afterwards.
  std::vector<Ref<GameObject>> units;
  for (int i = 0; i < 3; ++i) units.emplace_back(army->SpawnArmy(0, {}));
  units.emplace_back(army->SpawnTank(0, {}));
  Step(1);
  // One soldier dies beforehand so that the dead count stands at 1 when the discard comes. Its
  // death does not give back its waiting point, and the tank claims none, so the line still holds
  // 3.
  units[0]->GetComponent<AlliesHealth>()->TakeDamage(100);
  ASSERT_EQ(line->occupiedDotNumber, 3);
  // The flags are set by hand because StartFight would empty the line, and then the discard could
  // not be seen to do it.
  level->isInFight = true;
  ui->fight = true;
  int announced = 0, discarded = 0, over = 0;
  // The loop starts at 1 because the first unit is already dead. The two soldiers and the tank
  // left over account for the three announcements.
  for (size_t i = 1; i < units.size(); ++i)
    units[i]->GetComponent<StateController>()->onUnitDead.Add(this, [&announced](Transform*) { ++announced; });
  army->onDiscardingAllAllies.Add(this, [&discarded] { ++discarded; });
  level->onFightOver.Add(this, [&over] { ++over; });
  army->DiscardAllUnits();
  EXPECT_EQ(army->currentSpawnNumber, 0);
  // Discarded units are not counted as fallen, so only the earlier kill remains.
  EXPECT_EQ(army->numberOfAlliesDied, 1);
  EXPECT_TRUE(army->spawnedArmySoldiers.empty());
  EXPECT_TRUE(army->spawnedTankSoldiers.empty());
  EXPECT_EQ(line->occupiedDotNumber, 0);
  EXPECT_EQ(discarded, 1);
  EXPECT_EQ(over, 1);
  EXPECT_FALSE(level->isInFight);
  EXPECT_FALSE(ui->fight);
  Step(1);
  for (size_t i = 1; i < units.size(); ++i) EXPECT_FALSE(units[i]) << i;
  EXPECT_TRUE(units[0]) << "the soldier killed before lies on for its death animation";
  EXPECT_EQ(announced, 3);
}

TEST_F(ArmyTest, TuningRewritesHealthAndDamageOfTheListedUnits) {
  MakeManagers();
  Step(1);
  GameObject* soldier = army->SpawnArmy(0, {});
  GameObject* tank = army->SpawnTank(0, {});
  Step(1);
  // Fractions are cut off, not rounded, so 12.9 becomes 12. Both the maximum and the current
  // health are rewritten, and the tank keeps its 20.
  army->SetAlliesSoldierHealth(12.9f);
  EXPECT_EQ(soldier->GetComponent<AlliesHealth>()->maxHealth, 12);
  EXPECT_EQ(soldier->GetComponent<AlliesHealth>()->currentHealth, 12);
  EXPECT_EQ(tank->GetComponent<AlliesHealth>()->maxHealth, 20);
  // This setter does reach the tanks, unlike the soldier one above.
  army->SetAlliesHealth(30.0f);
  EXPECT_EQ(tank->GetComponent<AlliesHealth>()->currentHealth, 30);
  army->SetSoldierDamage(7.5f);
  EXPECT_EQ(soldier->GetComponent<UnitShooting>()->bulletDamage, 7);
}

// One tank shortly after the factory is built, none during a fight, one more after it.
TEST_F(ArmyTest, TankFactoryMakesOneTankPerPeacePeriod) {
  MakeManagers();
  GameObject* factory = GameObject::Create("Factory");
  auto* production = factory->AddComponent<tankinstant>();
  production->spawnPos = GameObject::Create("Spawn", factory->transform())->transform();
  // The factory stands at the origin, so this local offset is also the world position expected for
  // the tank.
  production->spawnPos->SetLocalPosition({0, 0, 4});
  production->marchingPosition = GameObject::Create("Spot", factory->transform())->transform();
  // The runs bracket the 2 s wait: nothing after 1.9 s, one tank after 2.1 s.
  engine->RunSeconds(1.9f);
  EXPECT_TRUE(army->spawnedTankSoldiers.empty());
  engine->RunSeconds(0.2f);
  ASSERT_EQ(army->spawnedTankSoldiers.size(), 1u);
  auto* sc = army->spawnedTankSoldiers[0]->GetComponent<StateController>();
  // The spot is handed over both as the place to return to and as the first target, so the tank
  // drives there straight after it is made.
  EXPECT_EQ(sc->intialPosition.get(), production->marchingPosition.get());
  EXPECT_EQ(sc->currentTarget.get(), production->marchingPosition.get());
  EXPECT_EQ(army->spawnedTankSoldiers[0]->position(), Vector3(0, 0, 4));
  // Five quiet seconds, well over the first wait, must not bring a second tank.
  engine->RunSeconds(5.0f);
  EXPECT_EQ(army->spawnedTankSoldiers.size(), 1u);
  level->StartFight();
  engine->RunSeconds(3.0f);
  EXPECT_EQ(army->spawnedTankSoldiers.size(), 1u);
  level->ActivateFightOver();
  // A single frame after the fight is enough, so the 2 s wait applies only to the newly built
  // factory.
  Step(1);
  EXPECT_EQ(army->spawnedTankSoldiers.size(), 2u);
  ui->flagdown = true;
  level->StartFight();
  level->ActivateFightOver();
  // One frame sufficed for a tank above, so five frames without one show that the lowered flag
  // stops production.
  Step(5);
  EXPECT_EQ(army->spawnedTankSoldiers.size(), 2u) << "nothing once the flag is down";
}

// A tank with the older direct-steering controller is sent to the spot through it.
TEST_F(ArmyTest, TankFactoryHandsTheSpotToADirectSteeringTank) {
  MakeManagers();
  // The template replaces the one from MakeManagers and carries tankctr but no StateController, so
  // the factory has to pass the spot on in another way.
  army->tankSoldiers = {
      PrefabRegistry::Register("test_older_tank", {"OlderTank", [](GameObject* g) { g->AddComponent<tankctr>(); }})};
  GameObject* factory = GameObject::Create("Factory");
  auto* production = factory->AddComponent<tankinstant>();
  production->marchingPosition = GameObject::Create("Spot")->transform();
  production->marchingPosition->SetPosition({4, 0, -3});
  engine->RunSeconds(2.1f);
  ASSERT_EQ(army->spawnedTankSoldiers.size(), 1u);
  // This controller stores the position as a vector, not a reference to the spot's transform.
  EXPECT_EQ(army->spawnedTankSoldiers[0]->GetComponent<tankctr>()->marchingPosition, Vector3(4, 0, -3));
}

TEST_F(ArmyTest, SoldierWithoutArmouryStaysUnarmoured) {
  MakeManagers();
  GameObject* soldier = GameObject::Create("Soldier");
  auto* h = soldier->AddComponent<AlliesHealth>();
  h->maxHealth = 10;
  auto* skin = soldier->AddComponent<AllyArmySkinSelector>();
  // The armour object starts active, so finding it off after a frame shows that the selector hid
  // it.
  GameObject* armour = GameObject::Create("Armour", soldier->transform());
  skin->armorTransform = armour->transform();
  Step(1);
  EXPECT_FALSE(armour->activeSelf());
  EXPECT_EQ(h->maxHealth, 10);
}

// Each armoured soldier uses up one armour box; once they run out soldiers go bare.
TEST_F(ArmyTest, ArmourBoxesArmourOneSoldierEach) {
  MakeManagers();
  auto* armory = GameObject::Create("Armory")->AddComponent<Armory>();
  // Two boxes for three soldiers make the stock run out within the test.
  armory->currentBoxCount = 2;
  level->currentArmory = armory;
  const Prefab* soldier =
      PrefabRegistry::Register("test_armoured", {"Soldier", [](GameObject* g) {
                                                   g->AddComponent<AlliesHealth>()->maxHealth = 10;
                                                   auto* skin = g->AddComponent<AllyArmySkinSelector>();
                                                   GameObject* armour = GameObject::Create("Armour", g->transform());
                                                   // The armour starts hidden here, so an active one
                                                   // can only come from the selector.
                                                   armour->SetActive(false);
                                                   skin->armorTransform = armour->transform();
                                                 }});
  std::vector<GameObject*> soldiers;
  // All three soldiers are made before the next frame, and the boxes go to them in the order they
  // were created: the first two get one, the third finds none.
  for (int i = 0; i < 3; ++i) soldiers.push_back(Instantiate(soldier, {}, Quaternion::identity()));
  Step(1);
  for (int i = 0; i < 3; ++i) {
    const bool armoured = i < 2;
    auto* h = soldiers[static_cast<size_t>(i)]->GetComponent<AlliesHealth>();
    // Armour raises the maximum from 10 to 15, and the current health must be filled up to the new
    // maximum as well.
    EXPECT_EQ(h->maxHealth, armoured ? 15 : 10) << i;
    EXPECT_EQ(h->currentHealth, h->maxHealth) << i;
    // The armour is the only child the template makes, so index 0 is certain to be it.
    EXPECT_EQ(soldiers[static_cast<size_t>(i)]->transform()->GetChild(0)->gameObject()->activeSelf(), armoured) << i;
  }
  EXPECT_EQ(armory->currentBoxCount, 0);
}

}  // namespace
}  // namespace fl::test
