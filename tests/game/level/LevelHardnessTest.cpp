// What a level's definition changes about its field: the full health of the
// enemies it places (enemyHealthScale) and the sky of its world.
#include <cmath>

#include "engine/render/RenderSettings.h"
#include "game/level/LevelSpawnManager.h"
#include "game/level/SO_World.h"
#include "game/player/healthctr.h"
#include "game/units/AlliesHealth.h"
#include "tests/game/level/LevelFixture.h"

namespace fl::test {
namespace {

class LevelHardnessTest : public LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    world.name = "TestWorld";
    world.RightPathTemplate = {TileTemplate("Right")};
    world.LeftPathTemplate = {TileTemplate("Left")};
  }

  // An enemy of the asset AI with `health` hit points, and a direct-steering one.
  static const Prefab* AssetEnemy(int health) {
    return PrefabRegistry::Register(
        "hardness_enemy_" + std::to_string(health),
        Prefab{"AssetEnemy", [health](GameObject* root) { root->AddComponent<AlliesHealth>()->maxHealth = health; }});
  }
  static const Prefab* SteeredEnemy(int health) {
    return PrefabRegistry::Register("hardness_steered_" + std::to_string(health),
                                    Prefab{"SteeredEnemy", [health](GameObject* root) {
                                             auto* h = root->AddComponent<healthctr>();
                                             h->maxHealth = h->health = health;
                                           }});
  }

  // Plays the first tile of a one-city level with `scale`, its zone placing two `enemy`.
  EnemySpawnManager* PlayLevel(float scale, const Prefab* enemy) {
    MakeLevelList(1, 0, {0});
    ownedLevels.back()->enemyHealthScale = scale;
    EnemySpawnManager* esm = MakeEnemySpawner({PatternTemplate("Guard", 0, {{0, 0, 0}}, 2)});
    esm->enemyTypes = {enemy, enemy, enemy};
    auto* lsm = GameObject::Create("LevelSpawnManager")->AddComponent<LevelSpawnManager>();
    lsm->worlds = {&world};
    lsm->navigationBaker = [] { return true; };
    // The tile's border sinks first; its zones place their enemies after it.
    for (int i = 0; i < 200 && esm->spawnedEnemies.empty(); ++i) StepSeconds(0.1f);
    StepSeconds(0.2f);
    return esm;
  }

  SO_World world;
};

TEST_F(LevelHardnessTest, TheLevelsScaleSetsTheFullHealthOfEachEnemyItPlaces) {
  struct Case {
    float scale;
    int health;    // the template's
    int expected;  // rounded to the nearest hit point, never below one
  };
  const Case cases[] = {{1.0f, 10, 10}, {1.5f, 10, 15}, {1.85f, 40, 74}, {0.25f, 10, 3}, {0.25f, 1, 1}};
  for (const Case& c : cases) {
    for (bool steered : {false, true}) {
      SCOPED_TRACE("scale " + std::to_string(c.scale) + ", health " + std::to_string(c.health) +
                   (steered ? ", direct-steering" : ", asset AI"));
      TearDown();
      SetUp();
      EnemySpawnManager* esm = PlayLevel(c.scale, steered ? SteeredEnemy(c.health) : AssetEnemy(c.health));
      ASSERT_EQ(esm->spawnedEnemies.size(), 2u);
      for (const Ref<Transform>& e : esm->spawnedEnemies) {
        ASSERT_TRUE(e);
        if (steered) {
          const healthctr* h = e->GetComponent<healthctr>();
          EXPECT_EQ(h->maxHealth, c.expected);
          EXPECT_EQ(h->health, c.expected);
        } else {
          const AlliesHealth* h = e->GetComponent<AlliesHealth>();
          EXPECT_EQ(h->maxHealth, c.expected);
          EXPECT_EQ(h->currentHealth, c.expected) << "an enemy starts at its scaled full health";
        }
      }
    }
  }
}

TEST_F(LevelHardnessTest, TheWorldsSkyHoldsWhileItsLevelIsPlayedAndGoesAfter) {
  const Color skyBefore = RenderSettings::skyColor;
  const Color fogBefore = RenderSettings::fogColor;
  const float densityBefore = RenderSettings::fogDensity;
  world.sky.zenith = Color::Hex(0x8DA6C2);
  world.sky.horizon = Color::Hex(0xE8EEF4);
  world.sky.hazeDensity = 0.011f;
  PlayLevel(1.0f, AssetEnemy(10));
  EXPECT_EQ(RenderSettings::skyColor, world.sky.zenith);
  EXPECT_EQ(RenderSettings::fogColor, world.sky.horizon);
  EXPECT_FLOAT_EQ(RenderSettings::fogDensity, 0.011f);

  DestroyImmediate(LevelSpawnManager::instance->gameObject());
  EXPECT_EQ(RenderSettings::skyColor, skyBefore) << "the next scene (map, menu) keeps its own sky";
  EXPECT_EQ(RenderSettings::fogColor, fogBefore);
  EXPECT_FLOAT_EQ(RenderSettings::fogDensity, densityBefore);
}

}  // namespace
}  // namespace fl::test
