/*
 * Checks that the strike sites' tuning fits the rest of the content. Missile reach is tested
 * against enemy patterns placed by the level layout, the ally booster's normal rate against the
 * soldier brain on the same prefab, and the JSON reader against values it must reject. The first
 * two use real templates, so a change in layout or unit data can fail them too.
 */
#include <fstream>

#include "content/buildings/StrikeSitesData.h"
#include "content/economy/BaseTuning.h"
#include "content/level/TileTemplates.h"
#include "engine/core/Assets.h"
#include "game/buildings/NukeBuilding.h"
#include "game/level/EnemyHolder.h"
#include "game/player/PlayerPowerupRad.h"
#include "game/units/ai/SoldierStateController.h"
#include "tests/game/buildings/BuildingsFixture.h"

namespace fl::test {
namespace {

class StrikeSitesContentTest : public BuildingsFixture {};

// From the nuke site's launch point every zone of every enemy pattern, placed
// at the tile's enemy spawn point, is within the missile's reach.
TEST_F(StrikeSitesContentTest, NukeSiteReachesEveryZoneOfEveryPattern) {
  std::string error;
  ASSERT_TRUE(content::LoadSpecialBuildings(&error)) << error;
  const content::NukeTuning& nuke = content::SpecialBuildings().nuke;
  // The tile's base position, the site's offset from it and the launch height add up to a world
  // position, comparable with the zones below.
  const Vector3 launch = content::Layout().tile.basePosition + nuke.site.position + Vector3(0, nuke.launchHeight, 0);
  const std::vector<const Prefab*> patterns = content::EnemyPatternTemplates();
  ASSERT_FALSE(patterns.empty());
  int zones = 0;
  for (const Prefab* pattern : patterns) {
    GameObject* copy = Instantiate(pattern, content::Layout().tile.enemySpawn, Quaternion::identity());
    for (EnemyHolder* zone : copy->GetComponentsInChildren<EnemyHolder>()) {
      const Vector3 t = zone->transform()->position();
      // Only x and z count here, so a zone 30 along x and 40 along z away is at distance 50;
      // height is passed on separately.
      const float d = std::sqrt((launch.x - t.x) * (launch.x - t.x) + (launch.z - t.z) * (launch.z - t.z));
      EXPECT_TRUE(NukeBuilding::HighArcElevation(d, launch.y - t.y, nuke.initialVelocity, 9.81f))
          << pattern->name << " zone " << zone->gameObject()->name() << " at " << d;
      ++zones;
    }
    // The copy goes before the next pattern is placed at the same spawn point.
    Destroy(copy);
  }
  EXPECT_GT(zones, 0);
}

// An ally leaving the power-up field returns to its template's own interval.
TEST_F(StrikeSitesContentTest, AllySoldierNormalRateIsItsTemplateRate) {
  GameObject* ally = Instantiate(PrefabRegistry::Find("ally_soldier"), {60, 0, 60}, Quaternion::identity());
  ASSERT_NE(ally, nullptr);
  auto* booster = ally->GetComponent<AlliesBooster>();
  auto* brain = ally->GetComponent<SoldierStateController>();
  ASSERT_NE(booster, nullptr);
  ASSERT_NE(brain, nullptr);
  EXPECT_FLOAT_EQ(booster->normalShootingSpeed, brain->shootingSpeed);
  // These values are intervals between shots, so the smaller one means faster fire.
  EXPECT_LT(booster->boostedShootingSpeed, booster->normalShootingSpeed);
}

// The cases cover a zero, a wrong type, an empty list, an unknown kind and a negative number.
// Paths into lists carry the index, as in rewards[0].
TEST_F(StrikeSitesContentTest, BadValuesNameTheFileAndPath) {
  const std::string file = dataDir + "/special.json";
  const struct {
    const char* json;
    const char* path;
  } cases[] = {
      {R"({"truck": {"secondsPerSegment": 0}})", "$.truck.secondsPerSegment"},
      {R"({"nuke": {"initialVelocity": "fast"}})", "$.nuke.initialVelocity"},
      {R"({"nuke": {"site": {"price": 0}}})", "$.nuke.site.price"},
      {R"({"rewardDrops": {"rewards": []}})", "$.rewardDrops.rewards"},
      {R"({"rewardDrops": {"rewards": [{"kind": "gems", "coins": 3}]}})", "$.rewardDrops.rewards[0].kind"},
      {R"({"drone": {"fireRate": -1}})", "$.drone.fireRate"},
  };
  for (const auto& c : cases) {
    std::ofstream(file) << c.json;
    // A new collector per case keeps an earlier case's error from being returned by first().
    AssetErrors errors;
    content::ReadSpecialBuildings(file, &errors);
    ASSERT_FALSE(errors.ok()) << c.json;
    EXPECT_NE(errors.first().find(file), std::string::npos);
    EXPECT_NE(errors.first().find(c.path), std::string::npos) << errors.first();
  }
}

}  // namespace
}  // namespace fl::test
