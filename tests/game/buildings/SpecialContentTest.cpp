/*
 * Checks the special buildings' tuning from two sides: the loaded nuke values must let a missile
 * reach the enemy zones, and bad values must be reported with their place. The first test reads
 * the shared settings after loading them; the second writes small JSON files and reads them back
 * through the error collector.
 */
#include <fstream>

#include "content/buildings/SpecialBuildingsData.h"
#include "content/level/TileTemplates.h"
#include "engine/core/Assets.h"
#include "game/buildings/NukeBuilding.h"
#include "game/level/EnemyHolder.h"
#include "tests/game/buildings/BuildingsFixture.h"

namespace fl::test {
namespace {

class SpecialContentTest : public BuildingsFixture {};

// From the nuke site's launch point every zone of every enemy pattern, placed
// at the tile's enemy spawn point, is within the missile's reach.
TEST_F(SpecialContentTest, NukeSiteReachesEveryZoneOfEveryPattern) {
  std::string error;
  ASSERT_TRUE(content::LoadSpecialBuildings(&error)) << error;
  const content::NukeTuning& nuke = content::SpecialBuildings().nuke;
  const Vector3 launch = content::tile::kBasePosition + nuke.site.position + Vector3(0, nuke.launchHeight, 0);
  const std::vector<const Prefab*> patterns = content::EnemyPatternTemplates();
  ASSERT_FALSE(patterns.empty());
  int zones = 0;
  for (const Prefab* pattern : patterns) {
    GameObject* copy = Instantiate(pattern, content::tile::kEnemySpawn, Quaternion::identity());
    for (EnemyHolder* zone : copy->GetComponentsInChildren<EnemyHolder>()) {
      const Vector3 t = zone->transform()->position();
      // Distance is measured on the ground plane; the height difference goes to the arc check
      // separately, positive when the launch point is higher.
      const float d = std::sqrt((launch.x - t.x) * (launch.x - t.x) + (launch.z - t.z) * (launch.z - t.z));
      EXPECT_TRUE(NukeBuilding::HighArcElevation(d, launch.y - t.y, nuke.initialVelocity, 9.81f))
          << pattern->name << " zone " << zone->gameObject()->name() << " at " << d;
      ++zones;
    }
    Destroy(copy);
  }
  // Without this, patterns that hold no zones would pass with nothing checked.
  EXPECT_GT(zones, 0);
}

TEST_F(SpecialContentTest, BadValuesNameTheFileAndPath) {
  const std::string file = dataDir + "/special.json";
  const struct {
    const char* json;
    const char* path;
  } cases[] = {
      {R"({"truck": {"secondsPerSegment": 0}})", "$.truck.secondsPerSegment"},
      {R"({"nuke": {"initialVelocity": "fast"}})", "$.nuke.initialVelocity"},
      {R"({"nuke": {"site": {"price": 0}}})", "$.nuke.site.price"},
  };
  for (const auto& c : cases) {
    // Each case overwrites the same file, and the temporary stream closes at the end of the
    // statement, so the text is on disk before it is read.
    std::ofstream(file) << c.json;
    AssetErrors errors;
    content::ReadSpecialBuildings(file, &errors);
    ASSERT_FALSE(errors.ok()) << c.json;
    EXPECT_NE(errors.first().find(file), std::string::npos);
    EXPECT_NE(errors.first().find(c.path), std::string::npos) << errors.first();
  }
}

}  // namespace
}  // namespace fl::test
