// A small battle with the real unit templates and AI state files.
#include <gtest/gtest.h>

#include "UnitsFixture.h"
#include "content/units/BattleSandbox.h"
#include "content/units/UnitTemplates.h"
#include "game/core/LevelManager.h"
#include "game/level/EnemySpawnManager.h"
#include "game/units/AlliesHealth.h"
#include "game/units/ArmySpawnManager.h"

namespace fl::test {
namespace {

class BattleTest : public UnitsFixture {
 protected:
  void SetUp() override {
    UnitsFixture::SetUp();
    std::string error;
    ASSERT_TRUE(content::RegisterUnitTemplates(&error)) << error;
  }
};

// Allies close in on the zone, kill every enemy and the fight's enemies run out;
// the enemies shoot back, so some allies take damage.
TEST_F(BattleTest, AlliesClearAZoneWithTheAuthoredStates) {
  content::BattleSandbox s = content::BuildBattleSandbox(GameObject::Create("Root")->transform(), 12, 5, 4);
  ASSERT_EQ(s.allies, 12);
  int won = 0, kills = 0;
  s.enemies->onTileWon.Add(this, [&won] { ++won; });
  s.enemies->onEnemyKill.Add(this, [&kills](Transform*) { ++kills; });
  Step(30);
  ASSERT_EQ(s.enemies->spawnedEnemies.size(), 5u);
  content::StartBattle(s);
  for (int i = 0; i < 60 * 90 && !won; ++i) Step(1);
  EXPECT_EQ(won, 1);
  EXPECT_EQ(kills, 5);
  EXPECT_TRUE(s.enemies->IsAllEnemiesDead());
  EXPECT_GT(s.army->currentSpawnNumber, 0);
  int hurt = s.army->numberOfAlliesDied;
  for (auto& t : s.army->spawnedArmySoldiers)
    if (auto* h = t->GetComponent<AlliesHealth>(); h && h->currentHealth < h->maxHealth) ++hurt;
  for (auto& t : s.army->spawnedTankSoldiers)
    if (auto* h = t->GetComponent<AlliesHealth>(); h && h->currentHealth < h->maxHealth) ++hurt;
  EXPECT_GT(hurt, 0) << "the zone fought back";
}

// With enemies far stronger, the last ally dies and the fight ends on its own.
TEST_F(BattleTest, LosingEveryAllyEndsTheFight) {
  content::BattleSandbox s = content::BuildBattleSandbox(GameObject::Create("Root")->transform(), 2, 10);
  int over = 0;
  s.level->onFightOver.Add(this, [&over] { ++over; });
  Step(30);
  content::StartBattle(s);
  for (int i = 0; i < 60 * 120 && !over; ++i) Step(1);
  EXPECT_EQ(over, 1);
  EXPECT_FALSE(s.level->isInFight);
  EXPECT_EQ(s.army->numberOfAlliesDied, 2);
  EXPECT_FALSE(s.enemies->IsAllEnemiesDead());
}

}  // namespace
}  // namespace fl::test
