// Enemy zones and the enemy spawner: pattern choice, zone start-up, nearest-zone
// queries, the kill -> zone destroyed -> tile won chain and tile progress.
#include <algorithm>
#include <set>

#include "engine/physics/Rigidbody.h"
#include "game/core/Layers.h"
#include "game/units/ai/StateController.h"
#include "tests/game/level/LevelFixture.h"

namespace fl::test {
namespace {

// Checks how enemy zones start, report deaths and end, mostly by driving the spawner and the zones
// directly. A pattern goes under a spawn point, the following frames let its zones start and
// create enemies, and the tests then call the removal and trigger callbacks by hand in place of
// combat and contacts. A death passes from the enemy's onUnitDead to its zone and on to the
// spawner, whose events, lists and counters are compared with expected values. The level list and
// enemy templates are set up before placing, since pattern choice and zone start-up draw on them.
class EnemyZoneTest : public LevelFixture {
 protected:
  // Places `pattern` under a fresh spawn point and lets the zones start and subscribe.
  GameObject* Place(EnemySpawnManager* esm, int patternIndex) {
    // A new point holds only this one pattern, so Zones(point) cannot pick up zones from another
    // placement.
    GameObject* point = GameObject::Create("SpawnPoint");
    esm->SpawnEnemyLevel(point->transform(), patternIndex);
    StepSeconds(0.3f);
    return point;
  }
  // Zones come back in the order the pattern created them, so index 0 is Zone0; the expected event
  // names rely on this.
  static std::vector<EnemyHolder*> Zones(GameObject* point) { return point->GetComponentsInChildren<EnemyHolder>(); }
};

// Patterns open at levels 0, 0 and 3: at level index 2 a random pick only ever
// takes the first two, while a fixed index still reaches the third.
TEST_F(EnemyZoneTest, RandomPickUsesOnlyUnlockedPatternsFixedIndexAnyPattern) {
  // Level index 2 fills the list with three entries of the same one-city level, so an unlock level
  // of 0 passes and 3 does not.
  MakeLevelList(1, 2);
  const Prefab* p0 = PatternTemplate("P0", 0, {{0, 0, 0}});
  const Prefab* p1 = PatternTemplate("P1", 0, {{0, 0, 0}});
  const Prefab* p2 = PatternTemplate("P2", 3, {{0, 0, 0}});
  EnemySpawnManager* esm = MakeEnemySpawner({p0, p1, p2});
  GameObject* point = GameObject::Create("SpawnPoint");
  std::set<std::string> picked;
  // With an even choice between two patterns, the chance that 40 picks miss one of them is about 2
  // in 2^40, so the set below is stable without a fixed seed.
  for (int i = 0; i < 40; ++i) {
    esm->SpawnEnemyLevel(point->transform(), -1);
    // Compared after every call, so the list has to be rebuilt each time: one that kept growing
    // would hold four entries on the second pass.
    EXPECT_EQ(esm->validPatterns, (std::vector<const Prefab*>{p0, p1}));
    // The newest pattern is the last child, which holds whether or not patterns from earlier
    // passes are still under the point.
    picked.insert(point->transform()->GetChild(point->transform()->childCount() - 1)->name());
  }
  EXPECT_EQ(picked, (std::set<std::string>{"P0(Clone)", "P1(Clone)"}));
  esm->SpawnEnemyLevel(point->transform(), 2);
  EXPECT_EQ(point->transform()->GetChild(point->transform()->childCount() - 1)->name(), "P2(Clone)");
}

TEST_F(EnemyZoneTest, ZoneStartSetsLayerRadiusStandsAndCreatesItsEnemies) {
  MakeLevelList(1);
  EnemySpawnManager* esm = MakeEnemySpawner({PatternTemplate("P", 0, {{4, 0, 6}}, 3)});
  GameObject* point = GameObject::Create("SpawnPoint");
  esm->SpawnEnemyLevel(point->transform(), 0);
  // The zone object exists as soon as the pattern is spawned, but its start-up waits for the next
  // Step. That gap is where a stand can still be switched off.
  EnemyHolder* zone = Zones(point).at(0);
  // One stand switched off before the zone starts is not used.
  zone->positionHolder->GetChild(1)->gameObject()->SetActive(false);
  Step();

  EXPECT_EQ(zone->gameObject()->layer(), LayerMask::NameToLayer(layers::kEnemyTerritory));
  ASSERT_TRUE(zone->sphereCollider);
  EXPECT_TRUE(zone->sphereCollider->isTrigger());
  EXPECT_FLOAT_EQ(zone->sphereCollider->radius(), 15.0f);
  EXPECT_NE(zone->GetComponent<Rigidbody>(), nullptr) << "a zone without a volume gets a kinematic body with it";
  // Three stands minus the inactive Stand1 leaves two, still in child order, and one enemy is made
  // for each of them.
  ASSERT_EQ(zone->standPositions.size(), 2u);
  EXPECT_EQ(zone->standPositions[0]->name(), "Stand0");
  EXPECT_EQ(zone->standPositions[1]->name(), "Stand2");
  ASSERT_EQ(zone->spawnedEnemies.size(), 2u);
  for (const Ref<Transform>& e : zone->spawnedEnemies) {
    EXPECT_EQ(e->parent(), zone->transform());
    EXPECT_EQ(e->position(), zone->transform()->position()) << "enemies start at the zone centre";
  }
  // The spawner keeps its own lists beside the zone's, and both must agree after start-up.
  EXPECT_EQ(esm->spawnedEnemies.size(), 2u);
  EXPECT_EQ(esm->spawnedEnemyZones.size(), 1u);
  EXPECT_EQ(esm->totalEnemyZonesThisTile, 1);
}

TEST_F(EnemyZoneTest, AuthoredVolumeScalesTheIndicatorToItsDiameter) {
  GameObject* zoneObj = GameObject::Create("Zone");
  auto* sphere = zoneObj->AddComponent<SphereCollider>();
  sphere->SetIsTrigger(true);
  sphere->SetRadius(6);
  auto* zone = zoneObj->AddComponent<EnemyHolder>();
  zone->territoryIndicator = Child(zoneObj, "Indicator", {});
  Step();
  // The indicator takes its scale from the authored radius, 2 * 6 = 12, before the radius is
  // replaced by 15. Reading the radius after that change would give 30.
  EXPECT_EQ(zone->territoryIndicator->localScale(), Vector3(12, 12, 12));
  EXPECT_FLOAT_EQ(sphere->radius(), 15.0f);
  // The zone adds a body only together with a volume of its own, so an object that brought its
  // collider keeps the components it had.
  EXPECT_EQ(zoneObj->GetComponent<Rigidbody>(), nullptr);
}

TEST_F(EnemyZoneTest, NearestZoneTiesKeepTheFirstRegistered) {
  EnemySpawnManager* esm = MakeEnemySpawner({});
  // With no zone registered the result is the zero vector, which a caller cannot tell from a zone
  // standing at the origin; the enemy query gives null instead.
  EXPECT_EQ(esm->ShareNearestEnemyZone({0, 0, 0}), Vector3::zero());
  EXPECT_EQ(esm->ShareNearestEnemy({0, 0, 0}), nullptr);
  GameObject* a = GameObject::Create("A");
  a->transform()->SetPosition({10, 0, 0});
  GameObject* b = GameObject::Create("B");
  b->transform()->SetPosition({-10, 0, 0});
  esm->AddSpawnedEnemyZoneToList(a->transform());
  esm->AddSpawnedEnemyZoneToList(b->transform());
  // From (0, 0, 5) both zones are sqrt(125), about 11.18, away, so a later zone must be strictly
  // nearer to replace an earlier one. From (-1, 0, 0) it is 9 to B against 11 to A, and B wins.
  const std::pair<Vector3, Vector3> cases[] = {
      {{0, 0, 0}, {10, 0, 0}},   // equal distance: A came first
      {{0, 0, 5}, {10, 0, 0}},   // still equal
      {{-1, 0, 0}, {-10, 0, 0}}, // B strictly nearer
      {{1, 0, 0}, {10, 0, 0}},
  };
  for (auto [from, nearest] : cases) EXPECT_EQ(esm->ShareNearestEnemyZone(from), nearest) << from.x << "," << from.z;
}

// The last enemy of the last zone dies: kill, zone destroyed and tile won, in that
// order, inside the one call. A zone already empty reports again on later kills.
TEST_F(EnemyZoneTest, LastKillDestroysZoneAndWinsTileInOneFrame) {
  MakeLevelList(1);
  EnemySpawnManager* esm = MakeEnemySpawner({PatternTemplate("P", 0, {{-10, 0, 0}, {10, 0, 0}}, 1)});
  // Listening before the zones subscribe, like the kill counter of the HUD.
  std::vector<std::string> events;
  // Reads the parent's name, so the dead enemy must still hang under its zone when the kill is
  // announced.
  esm->onEnemyKill.Add(this, [&](Transform* e) { events.push_back("kill " + e->parent()->name()); });
  esm->onEnemyZoneDestroyed.Add(this, [&](Transform* z) { events.push_back("zone " + z->name()); });
  esm->onTileWon.Add(this, [&] { events.push_back("won"); });
  GameObject* point = Place(esm, 0);
  std::vector<EnemyHolder*> zones = Zones(point);
  ASSERT_EQ(zones.size(), 2u);

  // Each zone has a single enemy, so one removal empties it. Zone1 still holds its own, which
  // keeps the tile from being won here.
  zones[0]->RemoveEnemyFromList(zones[0]->spawnedEnemies[0].get());
  EXPECT_EQ(events, (std::vector<std::string>{"kill Zone0", "zone Zone0"}));
  EXPECT_FALSE(esm->IsAllEnemiesDead());

  events.clear();
  const int64_t frame = Time::frameCount;
  zones[1]->RemoveEnemyFromList(zones[1]->spawnedEnemies[0].get());
  // Zone0 is empty but its object has not been removed yet, so it still hears the second kill and
  // reports again. Listeners to onEnemyZoneDestroyed must therefore cope with the same zone more
  // than once, while the win comes once.
  EXPECT_EQ(events, (std::vector<std::string>{"kill Zone1", "zone Zone0", "zone Zone1", "won"}));
  EXPECT_EQ(Time::frameCount, frame);
  EXPECT_TRUE(esm->IsAllEnemiesDead());
  EXPECT_EQ(esm->enemiesKilled, 2);
  EXPECT_EQ(esm->ShareNumberOfEnemiesKilled(), 2);
}

TEST_F(EnemyZoneTest, EmptyZoneIsRemovedThreeSecondsAfterItsLastDeath) {
  MakeLevelList(1);
  EnemySpawnManager* esm = MakeEnemySpawner({PatternTemplate("P", 0, {{0, 0, 0}}, 2)});
  GameObject* point = Place(esm, 0);
  EnemyHolder* zone = Zones(point).at(0);
  // The Ref turns false when the object is destroyed, so it can be tested after the zone is gone,
  // unlike the raw zone pointer.
  Ref<GameObject> zoneObj = zone->gameObject();
  zone->RemoveEnemyFromList(zone->spawnedEnemies[0].get());
  // Longer than the three-second delay, so a removal wrongly started by the first death would show
  // here.
  StepSeconds(3.5f);
  EXPECT_TRUE(zoneObj) << "a zone with enemies left stays";
  zone->RemoveEnemyFromList(zone->spawnedEnemies[0].get());
  // 2.8 seconds and then 0.4 more, 3.2 in all, put the removal on either side of the three-second
  // mark.
  StepSeconds(2.8f);
  EXPECT_TRUE(zoneObj);
  StepSeconds(0.4f);
  EXPECT_FALSE(zoneObj);
}

// The result is a fraction from 0 to 1, destroyed zones over all zones registered for the tile:
// one of four gives 0.25, three give 0.75. Bare transforms are enough, as no EnemyHolder is
// involved.
TEST_F(EnemyZoneTest, TileCompletePercentage) {
  EnemySpawnManager* esm = MakeEnemySpawner({});
  std::vector<Transform*> zones;
  for (int i = 0; i < 4; ++i) {
    zones.push_back(GameObject::Create("Z" + std::to_string(i))->transform());
    esm->AddSpawnedEnemyZoneToList(zones.back());
  }
  EXPECT_EQ(esm->totalEnemyZonesThisTile, 4);
  EXPECT_FLOAT_EQ(esm->ShareCurrentTileCompletePercentage(), 0.0f);
  // Zones fall out of registration order, so the result must depend on how many are gone and not
  // on which.
  esm->EnemyZoneDestroyed(zones[2]);
  EXPECT_FLOAT_EQ(esm->ShareCurrentTileCompletePercentage(), 0.25f);
  esm->EnemyZoneDestroyed(zones[0]);
  esm->EnemyZoneDestroyed(zones[1]);
  EXPECT_FLOAT_EQ(esm->ShareCurrentTileCompletePercentage(), 0.75f);
  esm->EnemyZoneDestroyed(zones[3]);
  EXPECT_FLOAT_EQ(esm->ShareCurrentTileCompletePercentage(), 1.0f);
}

TEST_F(EnemyZoneTest, OnlyArmyLayerCollidersBecomeTargets) {
  GameObject* zoneObj = GameObject::Create("Zone");
  auto* zone = zoneObj->AddComponent<EnemyHolder>();
  Step();
  struct Case {
    const char* layer;
    bool target;
  };
  const Case cases[] = {
      {layers::kArmy, true}, {layers::kEnemy, false}, {layers::kEnemyTerritory, false}, {"Default", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layer);
    GameObject* unit = GameObject::Create("Unit");
    unit->SetLayer(std::string_view(c.layer));
    auto* col = unit->AddComponent<SphereCollider>();
    // Calling the callback directly leaves physics out, so the zone's own layer check is what
    // decides.
    zone->OnTriggerEnter(col);
    EXPECT_EQ(zone->IsTargetAvailable(), c.target);
    // The pick is random, but with one target at most the answer is certain: that unit, or null
    // when there is none.
    EXPECT_EQ(zone->ShareRandomUnit(), c.target ? unit->transform() : nullptr);
    // Leaving empties the list again, so one case cannot affect the next. For layers that were
    // never accepted, the exit must do no harm.
    zone->OnTriggerExit(col);
    EXPECT_FALSE(zone->IsTargetAvailable());
  }
}

// Enemies with a state controller get their post and facing, report their death
// through onUnitDead, and are switched by the shooting status.
TEST_F(EnemyZoneTest, ControlledEnemiesGetPostsDeathsAndShootingSwitch) {
  MakeLevelList(1);
  EnemySpawnManager* esm = MakeEnemySpawner({PatternTemplate("P", 0, {{0, 0, 0}}, 2)});
  const Prefab* aiEnemy = PrefabRegistry::Register("test_ai_enemy", Prefab{"AIEnemy", [](GameObject* root) {
                                                     root->AddComponent<StateController>();
                                                   }});
  // The pattern's zones ask for foot soldiers, which come from slot 0. The swap has to precede
  // Place, because zones create their enemies during its frames.
  esm->enemyTypes[0] = aiEnemy;
  GameObject* point = Place(esm, 0);
  EnemyHolder* zone = Zones(point).at(0);
  ASSERT_EQ(zone->spawnedEnemies.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    auto* sc = zone->spawnedEnemies[i]->GetComponent<StateController>();
    // Enemy i is posted to stand i, so the two lists must keep the same order.
    EXPECT_EQ(sc->intialPosition.get(), zone->standPositions[i].get());
    EXPECT_EQ(sc->intialRotation, Vector3(0, 180, 0));
  }
  esm->SetAllEnemiesShootingStatus(false);
  for (const Ref<Transform>& e : esm->spawnedEnemies) EXPECT_FALSE(e->GetComponent<StateController>()->canShoot);
  esm->SetAllEnemiesShootingStatus(true);
  for (const Ref<Transform>& e : esm->spawnedEnemies) EXPECT_TRUE(e->GetComponent<StateController>()->canShoot);

  // Held before the death, because the removal moves the second enemy into slot 0.
  Transform* first = zone->spawnedEnemies[0].get();
  auto* firstController = first->GetComponent<StateController>();
  // Invoking the event stands in for a real death: the zone's subscription takes the enemy off its
  // list and the spawner counts the kill.
  firstController->onUnitDead.Invoke(first);
  EXPECT_EQ(esm->enemiesKilled, 1);
  EXPECT_EQ(zone->spawnedEnemies.size(), 1u);
  firstController->onUnitDead.Invoke(first);
  EXPECT_EQ(esm->enemiesKilled, 1) << "the zone unsubscribed from the dead enemy";
}

// An ally leaving the zone is dropped by every enemy aiming at it; an ally dying
// inside leaves the target list through its own onUnitDead.
TEST_F(EnemyZoneTest, AlliesLeavingOrDyingLeaveTheZone) {
  MakeLevelList(1);
  EnemySpawnManager* esm = MakeEnemySpawner({PatternTemplate("P", 0, {{0, 0, 0}}, 2)});
  esm->enemyTypes[0] = PrefabRegistry::Register("test_ai_enemy", Prefab{"AIEnemy", [](GameObject* root) {
                                                   root->AddComponent<StateController>()->SetEnabled(false);
                                                 }});
  GameObject* point = Place(esm, 0);
  EnemyHolder* zone = Zones(point).at(0);
  auto makeAlly = [](const char* name) {
    GameObject* ally = GameObject::Create(name);
    ally->SetLayer(std::string_view(layers::kArmy));
    // A disabled controller still offers currentTarget and onUnitDead, which is all the zone needs
    // from an ally here.
    ally->AddComponent<StateController>()->SetEnabled(false);
    return ally;
  };
  GameObject* leaver = makeAlly("Leaver");
  GameObject* dier = makeAlly("Dier");
  auto* leaverCol = leaver->AddComponent<SphereCollider>();
  zone->OnTriggerEnter(leaverCol);
  zone->OnTriggerEnter(dier->AddComponent<SphereCollider>());
  ASSERT_EQ(zone->validTargets.size(), 2u);
  auto* aimer = zone->spawnedEnemies[0]->GetComponent<StateController>();
  auto* other = zone->spawnedEnemies[1]->GetComponent<StateController>();
  // The two enemies aim at different allies, so the exit below can show that only a matching
  // target is cleared.
  aimer->currentTarget = leaver->transform();
  other->currentTarget = dier->transform();

  zone->OnTriggerExit(leaverCol);
  EXPECT_FALSE(aimer->currentTarget);
  EXPECT_EQ(other->currentTarget.get(), dier->transform()) << "only the leaver is dropped";
  ASSERT_EQ(zone->validTargets.size(), 1u);

  auto* dierController = dier->GetComponent<StateController>();
  // No exit callback comes with this death, so the subscription made on entry is what clears the
  // list. The zone unsubscribes while Invoke is still running, so the event must allow removal
  // during a call.
  dierController->onUnitDead.Invoke(dier->transform());
  EXPECT_TRUE(zone->validTargets.empty());
  EXPECT_EQ(dierController->onUnitDead.Count(), 0) << "the zone removed its subscription";
}

}  // namespace
}  // namespace fl::test
