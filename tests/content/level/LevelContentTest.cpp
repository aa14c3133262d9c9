// The authored level content: layers, tile templates, worlds, patterns, and a real
// tile 0 of level 1 coming to life with the real enemy templates.
#include <set>

#include "content/economy/BaseTuning.h"
#include "content/level/LevelContent.h"
#include "content/level/TileTemplates.h"
#include "content/scenes/Battlefield.h"
#include "content/units/UnitTemplates.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentBackend.h"
#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "engine/spline/SplinePath.h"
#include "engine/ui/Text.h"
#include "game/buildings/TruckManager.h"
#include "game/core/Layers.h"
#include "game/core/LevelManager.h"
#include "game/core/Tags.h"
#include "game/economy/LevelBasedFreeUnlock.h"
#include "game/economy/instantbox.h"
#include "game/level/LevelSpawnManager.h"
#include "game/level/NextLevelButton.h"
#include "game/level/SO_World.h"
#include "game/player/PlayerController.h"
#include "game/units/ArmySpawnManager.h"
#include "support/GameSounds.h"
#include "tests/game/level/LevelFixture.h"

namespace fl::test {
namespace {

// Registers the level content before each test. The unit templates are not part of that, so a test
// that needs real enemies or soldiers registers them itself before it builds anything.
class LevelContentTest : public LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    std::string error;
    ASSERT_TRUE(content::RegisterLevelContent(&error)) << error;
  }

  // Walks the figure onto the first barracks' box, which opens for free on the
  // first level; the figure then goes back to where it started.
  void OpenTheBarracks() {
    // A failed ASSERT in here ends this helper and not the test that called it, so the lines after
    // the call still run.
    GameObject* player = GameObject::FindWithTag(tags::kPlayer);
    ASSERT_NE(player, nullptr);
    instantbox* box = nullptr;
    // Three things must hold: the box can be free, it hides something, and that something has a
    // child named "Barracks". The last one matters because other free boxes may hide other
    // buildings. The child is looked up by name, so renaming it breaks the search.
    for (instantbox* b : FindObjectsOfType<instantbox>())
      if (b->GetComponent<LevelBasedFreeUnlock>() && b->gm && b->gm->transform()->Find("Barracks")) box = b;
    ASSERT_NE(box, nullptr) << "the first barracks stands behind a free box";
    Transform* barracks = box->gm->transform()->Find("Barracks");
    ASSERT_NE(barracks, nullptr);
    const Vector3 start = player->transform()->position();
    // The figure is put straight onto the box instead of walking there. The three frames after it
    // give the physics time to report the contact and the box time to open.
    player->transform()->SetPosition(box->transform()->position());
    Step(3);
    EXPECT_TRUE(barracks->gameObject()->activeInHierarchy());
    // The figure goes back so that the tests which follow begin with it where the battlefield put
    // it and not standing on the pad.
    player->transform()->SetPosition(start);
    Step();
  }
};

// The checks ask whether a pair is ignored, so false means that the two layers do meet. Zones on
// layer 10 must notice allies on 8, but neither the enemies on 9, who stand inside them, nor the
// default layer 0. The numbers are fixed here because the later checks use them directly.
TEST_F(LevelContentTest, LayersAndWhoMeetsWhom) {
  EXPECT_EQ(LayerMask::NameToLayer(layers::kArmy), 8);
  EXPECT_EQ(LayerMask::NameToLayer(layers::kEnemy), 9);
  EXPECT_EQ(LayerMask::NameToLayer(layers::kEnemyTerritory), 10);
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(10, 8)) << "zones notice allies";
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(10, 9));
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(10, 0));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 9)) << "allies and enemies meet";
}

TEST_F(LevelContentTest, PatternsCoverEveryKindAndOneIsOpenFromTheStart) {
  const std::vector<const Prefab*>& patterns = content::EnemyPatternTemplates();
  ASSERT_GE(patterns.size(), 6u);
  std::set<int> kinds;
  int openAtZero = 0;
  for (const Prefab* p : patterns) {
    // The markers and zones are read from a live copy of the template. The copy is destroyed at
    // once, so the patterns do not pile up in the scene while the loop goes on.
    GameObject* copy = Instantiate(p, nullptr);
    const auto* marker = copy->GetComponent<EnemySpawnPattern>();
    ASSERT_NE(marker, nullptr) << p->name;
    // A level 0 player needs something to fight, so at least one pattern must ask for no level at
    // all.
    if (marker->unlockLevel == 0) ++openAtZero;
    for (EnemyHolder* zone : copy->GetComponentsInChildren<EnemyHolder>()) {
      kinds.insert(static_cast<int>(zone->enemyTypeToSpawn));
      ASSERT_TRUE(zone->positionHolder);
      ASSERT_TRUE(zone->territoryIndicator);
      // A tank zone may come without places to stand, while the other kinds need at least one
      // place for their soldiers.
      if (zone->enemyTypeToSpawn != UnitType::Tank) {
        EXPECT_GT(zone->positionHolder->childCount(), 0) << p->name;
      }
    }
    DestroyImmediate(copy);
  }
  EXPECT_GE(openAtZero, 1);
  // The set must match exactly: a kind that no pattern uses fails, and so does a value outside
  // these three.
  EXPECT_EQ(kinds, (std::set<int>{0, 1, 2}));
}

TEST_F(LevelContentTest, WorldsHaveRightAndLeftTilesWithTheSharedLayout) {
  const std::vector<const SO_World*>& worlds = content::Worlds();
  ASSERT_GE(worlds.size(), 2u);
  for (const SO_World* w : worlds) {
    SCOPED_TRACE(w->name);
    EXPECT_NE(w->UISprite, nullptr);
    ASSERT_FALSE(w->RightPathTemplate.empty());
    ASSERT_FALSE(w->LeftPathTemplate.empty());
    // Both sides go through the same checks, so a left tile that lacks a part is found even when
    // the right one is complete.
    for (bool right : {true, false}) {
      GameObject* tileObj = Instantiate(w->GiveTemplate(right), Vector3(0, 0, 0), Quaternion::identity());
      auto* tile = tileObj->GetComponent<TilesScript>();
      ASSERT_NE(tile, nullptr);
      EXPECT_EQ(tile->tileType, right ? TileType::right : TileType::left);
      // All of these are asserted together because the lines below follow the references without
      // checking them again.
      ASSERT_TRUE(tile->border && tile->flag && tile->nextLevelButton && tile->basePosition &&
                  tile->enemySpawnPoint && tile->playerSpawnPoint && tile->truckPath && tile->tileNameText);
      EXPECT_EQ(tile->basePosition->localPosition(), content::Layout().tile.basePosition);
      EXPECT_EQ(tile->enemySpawnPoint->localPosition(), content::Layout().tile.enemySpawn);
      EXPECT_FALSE(tile->flag->gameObject()->activeSelf()) << "the flag shows when the enemies are placed";
      // These parts are found by name, so the names are part of what a tile must provide.
      for (const char* part : {"EnemyCloth", "AllyCloth", "TopPosition", "BottomPosition"})
        EXPECT_NE(tile->flag->Find(part), nullptr) << part;
      EXPECT_NE(tile->nextLevelButton->GetComponent<NextLevelButton>(), nullptr);
      // A path needs a start and an end, hence two nodes at the least.
      EXPECT_GE(tile->truckPath->nodeCount(), 2);
      auto* nav = tileObj->GetComponentInChildren<NavMeshSource>();
      ASSERT_NE(nav, nullptr);
      EXPECT_FLOAT_EQ(nav->size.z, content::Layout().tile.rowDepth) << "tiles join into one walkable row";
      tile->SetTileText("Millbrook");
      EXPECT_EQ(tile->tileNameText->text, "Millbrook");
      // Destroyed at once so that the next tile, made at the same spot, does not stand inside this
      // one.
      DestroyImmediate(tileObj);
    }
  }
}

TEST_F(LevelContentTest, BadWorldFileNamesFileAndPath) {
  AssetErrors errors;
  // The first entry of the right list and the whole left list name real tiles, which the fixture
  // has registered. The bad name is the second entry, so the message has to say index 1, and the
  // first error reported can be about nothing else.
  auto json = JsonValue::Parse(R"({"name":"W","RightPathTemplate":["tile_green_right_0","no_such_tile"],)"
                               R"("LeftPathTemplate":["tile_green_left_0"]})");
  ASSERT_TRUE(json);
  AssetReader r(*json, "worlds/bad.json", "$", &errors);
  ReadWorld(r);
  ASSERT_FALSE(errors.ok());
  EXPECT_NE(errors.first().find("worlds/bad.json"), std::string::npos) << errors.first();
  EXPECT_NE(errors.first().find("RightPathTemplate[1]"), std::string::npos) << errors.first();
  EXPECT_NE(errors.first().find("no_such_tile"), std::string::npos) << errors.first();
}

// Level 1's first city has the fixed easy pattern: after the border is down its
// two zones stand with four soldiers each, made from the real enemy template.
TEST_F(LevelContentTest, FirstTileOfTheFirstLevelComesToLife) {
  std::string error;
  ASSERT_TRUE(content::RegisterUnitTemplates(&error)) << error;
  MakeLevelList(2, 0, {0, -1});
  // Both managers get their templates, patterns and worlds before the first frame runs, so they
  // find them in place when they start. The test does by hand what BuildBattlefield does in the
  // next ones.
  auto* esm = GameObject::Create("EnemySpawnManager")->AddComponent<EnemySpawnManager>();
  for (const char* id : {"enemy_soldier", "enemy_tank", "enemy_big_soldier"}) esm->enemyTypes.push_back(PrefabRegistry::Find(id));
  esm->EnemySpawnPatterns = content::EnemyPatternTemplates();
  auto* lsm = GameObject::Create("LevelSpawnManager")->AddComponent<LevelSpawnManager>();
  lsm->worlds = content::Worlds();
  // Six seconds are enough for the border to come down. The enemies are placed after that, so
  // checking earlier would find none.
  StepSeconds(6.0f);
  ASSERT_EQ(lsm->spawnedTiles.size(), 2u);
  EXPECT_TRUE(NavMesh::hasMesh());
  EXPECT_EQ(lsm->ShareCurrentTileScript()->tileNameText->text, "City0");
  EXPECT_EQ(esm->spawnedEnemyZones.size(), 2u);
  EXPECT_EQ(esm->totalEnemyZonesThisTile, 2);
  // Two zones with four soldiers each make 8.
  ASSERT_EQ(esm->spawnedEnemies.size(), 8u);
  for (const Ref<Transform>& e : esm->spawnedEnemies)
    EXPECT_EQ(e->gameObject()->layer(), LayerMask::NameToLayer(layers::kEnemy));
  EXPECT_TRUE(lsm->ShareCurrentTileScript()->flag->gameObject()->activeSelf());
}

// The gameplay scene's level objects: the row, the base on tile 0, the figure
// registered with the level run controller, and tile 0's enemies.
TEST_F(LevelContentTest, BattlefieldBuildsTheLevelObjects) {
  std::string error;
  ASSERT_TRUE(content::RegisterUnitTemplates(&error)) << error;
  MakeLevelList(2, 0, {0, -1});
  GameObject* root = GameObject::Create("Battlefield");
  {
    BuildScope scope;
    content::BuildBattlefield(root);
  }
  StepSeconds(6.0f);
  ASSERT_TRUE(LevelSpawnManager::instance);
  ASSERT_TRUE(LevelManager::instance);
  ASSERT_TRUE(EnemySpawnManager::instance);
  EXPECT_EQ(LevelSpawnManager::instance->spawnedTiles.size(), 2u);
  GameObject* base = GameObject::FindWithTag(tags::kPlayerBaseHolder);
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(LevelManager::instance->playerBaseParent.get(), base->transform());
  // The base's world position equals its place within a tile, because tile 0 stands at the start
  // of the row, at the origin.
  EXPECT_EQ(base->transform()->position(), content::Layout().tile.basePosition);
  GameObject* player = GameObject::FindWithTag(tags::kPlayer);
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(LevelManager::instance->playerTransform.get(), player->transform());
  EXPECT_TRUE(LevelManager::instance->lookCamTarget);
  EXPECT_EQ(EnemySpawnManager::instance->spawnedEnemies.size(), 8u);

  // The figure keeps to the two cities and the strips beside them, never onto the
  // blank tiles at the ends of the row.
  auto* controller = player->GetComponent<PlayerController>();
  ASSERT_NE(controller, nullptr);
  ASSERT_TRUE(controller->rowLimited);
  // Tiles are 100 deep. The two cities have their middles at z 0 and z 100, and half a tile is
  // added at each end: 0 - 50 gives -50 and 100 + 50 gives 150.
  EXPECT_FLOAT_EQ(controller->rowMinZ, -50.0f);
  EXPECT_FLOAT_EQ(controller->rowMaxZ, 150.0f);
  // One place beyond each end, by 70 and by 90. A tenth of a second later the figure must be back
  // within the limits, with 0.3 allowed for settling. Its height is kept, so nothing but z is out
  // of place.
  for (float z : {-120.0f, 240.0f}) {
    player->transform()->SetPosition({0, player->transform()->position().y, z});
    StepSeconds(0.1f);
    EXPECT_GE(player->transform()->position().z, -50.0f - 0.3f);
    EXPECT_LE(player->transform()->position().z, 150.0f + 0.3f);
  }
}

// The whole loop on tile 0 of level 1: the barracks fill the line, a fight starts,
// the allies clear both zones and the tile is won once, with every kill counted.
TEST_F(LevelContentTest, AlliesClearTheFirstTile) {
  std::string error;
  ASSERT_TRUE(content::RegisterUnitTemplates(&error)) << error;
  MakeLevelList(2, 0, {0, -1});
  GameObject* root = GameObject::Create("Battlefield");
  {
    BuildScope scope;
    content::BuildBattlefield(root);
  }
  Step();
  // The order matters: the barracks have to be open before the 30 seconds below, or there would be
  // no soldiers in the line when the fight starts.
  OpenTheBarracks();
  int won = 0;
  EnemySpawnManager::instance->onTileWon.Add(this, [&] { ++won; });
  StepSeconds(30.0f);
  ASSERT_TRUE(ArmySpawnManager::instance);
  ASSERT_FALSE(ArmySpawnManager::instance->spawnedArmySoldiers.empty());
  ASSERT_EQ(EnemySpawnManager::instance->spawnedEnemies.size(), 8u);
  LevelManager::instance->StartFight();
  bool alliesInsideAZone = false;
  // At most 10,800 frames, which is 180 seconds at 60 frames a second. The loop ends at the first
  // win, and if none comes the count below stays 0 and the test fails instead of hanging.
  for (int frame = 0; frame < 180 * 60 && won == 0; ++frame) {
    Step();
    // Zones are asked on every frame and the answer is kept once it has been yes. After the win no
    // fight is left to see, so asking at the end would come too late.
    for (EnemyHolder* zone : FindObjectsOfType<EnemyHolder>())
      alliesInsideAZone = alliesInsideAZone || zone->IsTargetAvailable();
  }
  EXPECT_EQ(won, 1);
  EXPECT_TRUE(alliesInsideAZone) << "zones notice the allies walking in, so enemies shoot back";
  EXPECT_TRUE(EnemySpawnManager::instance->IsAllEnemiesDead());
  // Both zones of four, each soldier counted once. A kill counted twice would show here even
  // though the tile is won.
  EXPECT_EQ(EnemySpawnManager::instance->enemiesKilled, 8);
  EXPECT_FLOAT_EQ(EnemySpawnManager::instance->ShareCurrentTileCompletePercentage(), 1.0f);
}

}  // namespace
}  // namespace fl::test

namespace fl::test {
namespace {

// Play moves on to the next tile: the truck carries the base there and the
// allies left from the last fight are discarded.
TEST_F(LevelContentTest, MovingOnPutsTheBaseOnTheNewTileAndDiscardsTheAllies) {
  std::string error;
  ASSERT_TRUE(content::RegisterUnitTemplates(&error)) << error;
  MakeLevelList(2, 0, {0, -1});
  GameObject* root = GameObject::Create("Battlefield");
  {
    BuildScope scope;
    content::BuildBattlefield(root);
  }
  Step();
  OpenTheBarracks();
  StepSeconds(10.0f);  // the barracks have produced
  ASSERT_TRUE(TruckManager::instance);
  ASSERT_FALSE(ArmySpawnManager::instance->spawnedArmySoldiers.empty());
  // A Ref is kept instead of a plain pointer because it turns false when its object is destroyed.
  // That is what the last check relies on, after the list it came from has been emptied.
  Ref<Transform> firstSoldier = ArmySpawnManager::instance->spawnedArmySoldiers.front();
  Transform* base = LevelManager::instance->playerBaseParent.get();
  ASSERT_NE(base, nullptr);
  // The base's z before the move, so the trip can be measured as a distance and not only compared
  // with the new tile.
  const float startZ = base->position().z;

  LevelSpawnManager::instance->ActivateNextTile();
  Step();
  TilesScript* tile = LevelSpawnManager::instance->ShareCurrentTileScript();
  ASSERT_EQ(LevelSpawnManager::instance->ShareCurrentTileIndex(), 1);
  // The tile index changes at once, but the base is still on its way. Its position is not checked
  // until the truck has counted one finished trip, and 15 seconds without one is a failure.
  ASSERT_TRUE(RunUntil([&] { return TruckManager::instance->tripsDone() == 1; }, 15.0f));
  EXPECT_EQ(base->position(), tile->ShareBasePosition()->position());
  EXPECT_NEAR(base->position().z - startZ, 100.0f, 1e-3f) << "one tile on";
  EXPECT_TRUE(base->gameObject()->activeSelf());
  // The list is empty as soon as the trip is over. The soldiers themselves are checked one frame
  // later, since a destroyed object goes at the end of its frame.
  EXPECT_TRUE(ArmySpawnManager::instance->spawnedArmySoldiers.empty());
  Step();
  EXPECT_FALSE(firstSoldier);
}

}  // namespace
}  // namespace fl::test

namespace fl::test {
namespace {

// A captured flag sets off fireworks where it stands: bursts with their sound,
// again after the next tile has hidden them and another flag is taken.
TEST_F(LevelContentTest, CapturedFlagSetsOffFireworksEveryTime) {
  std::string error;
  ASSERT_TRUE(content::RegisterUnitTemplates(&error)) << error;
  // The sound manager is there before the battlefield is built, because the test counts the bangs
  // as well as the sparks.
  AddGameSoundManager();
  MakeLevelList(2, 0, {0, -1});
  GameObject* root = GameObject::Create("Battlefield");
  {
    BuildScope scope;
    content::BuildBattlefield(root);
  }
  StepSeconds(4.0f);  // the first tile is up (its border down hides the fireworks too)
  LevelManager* level = LevelManager::instance.get();
  ASSERT_TRUE(level->celebrationParticlesHolder);
  // Adds up the living particles of all systems below the holder, so the test does not depend on
  // how many shells there are or which of them burst first.
  auto sparks = [&] {
    int n = 0;
    for (ParticleSystem* ps : level->celebrationParticlesHolder->GetComponentsInChildren<ParticleSystem>())
      n += ps->particleCount();
    return n;
  };
  SilentBackend& audio = *AudioSystem::Get().silent();
  for (int flag = 1; flag <= 2; ++flag) {
    SCOPED_TRACE(flag);
    // The flags stand at z 100 and z 200, so the second round also shows that the holder moves to
    // the new place and does not stay at the first.
    const Vector3 at(0, 0, 100.0f * flag);
    level->ActivateCelebrationParticles(at);
    StepSeconds(1.5f);
    EXPECT_GT(sparks(), 0);
    EXPECT_EQ(level->celebrationParticlesHolder->position(), at);
    // The backend's count runs on through the whole test, so the least allowed grows with each
    // round: 4 plays after the first flag and 8 after the second.
    EXPECT_GE(audio.CountPlays("Firework"), 4 * flag) << "one bang per shell";
    level->DeactivateCelebrationParticles();
    Step();
    // The sparks must be gone before the next round, so that any seen there come from new bursts
    // and are not left over from this one.
    EXPECT_EQ(sparks(), 0);
  }
}

}  // namespace
}  // namespace fl::test
