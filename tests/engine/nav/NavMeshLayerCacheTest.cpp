/*
 * Checks that a cached or multithreaded navmesh build yields byte for byte the mesh of a build
 * from an empty cache. Each test builds tiles from one small level, compares the serialised bytes,
 * and reads the hit and miss counters to see which tiles were reused. The cache, its budget and
 * the thread count are static state shared by all tests, so the fixture resets them around each
 * one.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/nav/NavMeshGeometry.h"
#include "engine/nav/NavMeshTiles.h"

namespace fl::test {
namespace {

// Ground of 40 x 70 m (several tiles each way) with blocks and a ramp; `shift`
// moves the one block near the far corner, so only the tiles around it change.
NavMeshGeometry Level(float shift = 0.0f) {
  NavMeshGeometry g;
  g.AddBox({0, -0.5f, 0}, {40, 1, 70});
  g.AddBox({-8, 1, -20}, {4, 2, 6}, false);
  g.AddBox({6, 1, 5}, {2, 2, 12}, false);
  // With shift 1.5 the block spans x 15 to 18 instead of 13.5 to 16.5, still on the ground, whose
  // edge is at x = 20.
  g.AddBox({15 + shift, 1, 30}, {3, 2, 3}, false);
  g.AddBox(Matrix4x4::TRS({-12, 0.5f, 18}, Quaternion::Euler(15, 0, 0), {1, 1, 1}), {0, 0, 0}, {4, 0.3f, 8});
  return g;
}

// A failed build records the error and returns no bytes. Two failed builds would therefore compare
// equal, which is why some tests also assert that the bytes are not empty.
std::vector<unsigned char> BuildBytes(const NavMeshGeometry& g, const NavMeshBuildSettings& s = {}) {
  std::string error;
  auto tiles = NavMeshTiles::Build(g, s, error);
  EXPECT_TRUE(tiles) << error;
  return tiles ? tiles->MeshBytes() : std::vector<unsigned char>{};
}

// Empties the cache first, so counters needed from earlier builds must be read before this call.
std::vector<unsigned char> ColdBytes(const NavMeshGeometry& g, const NavMeshBuildSettings& s = {}) {
  NavMeshTiles::ClearLayerCache();
  return BuildBytes(g, s);
}

class NavMeshLayerCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { NavMeshTiles::ClearLayerCache(); }
  void TearDown() override {
    // 64u << 20 is 64 MiB.
    NavMeshTiles::SetLayerCacheBudget(64u << 20);
    NavMeshTiles::SetBuildThreads(4);
    NavMeshTiles::ClearLayerCache();
  }
};

TEST_F(NavMeshLayerCacheTest, RebuildOfTheSameGeometryHitsEveryTileAndGivesTheSameMesh) {
  const std::vector<unsigned char> cold = ColdBytes(Level());
  ASSERT_FALSE(cold.empty());
  const auto afterCold = NavMeshTiles::layerCacheStats();
  EXPECT_EQ(afterCold.hits, 0u);
  EXPECT_GT(afterCold.misses, 4u) << "the fixture should span several tiles";

  EXPECT_EQ(BuildBytes(Level()), cold);
  const auto afterWarm = NavMeshTiles::layerCacheStats();
  EXPECT_EQ(afterWarm.misses, afterCold.misses) << "nothing changed, so nothing is voxelised again";
  // The cold build had no hits, so its misses count every tile lookup; the warm build must turn
  // that same number into hits.
  EXPECT_EQ(afterWarm.hits, afterCold.misses);
}

TEST_F(NavMeshLayerCacheTest, ChangedInputsMissAndStillBuildWhatAColdBuildWould) {
  BuildBytes(Level());
  const auto before = NavMeshTiles::layerCacheStats();

  // One block moved: only the tiles it reaches are built again.
  const std::vector<unsigned char> moved = BuildBytes(Level(1.5f));
  const auto after = NavMeshTiles::layerCacheStats();
  EXPECT_GT(after.misses, before.misses);
  EXPECT_LT(after.misses - before.misses, before.misses) << "tiles far from the block are reused";
  EXPECT_GT(after.hits, before.hits);
  EXPECT_EQ(moved, ColdBytes(Level(1.5f)));
  EXPECT_NE(moved, ColdBytes(Level()));

  // Settings that shape the voxels miss everywhere.
  BuildBytes(Level());
  NavMeshBuildSettings wider;
  wider.agentRadius = 0.8f;
  const auto beforeWider = NavMeshTiles::layerCacheStats();
  const std::vector<unsigned char> widerBytes = BuildBytes(Level(), wider);
  EXPECT_EQ(NavMeshTiles::layerCacheStats().hits, beforeWider.hits);
  EXPECT_EQ(widerBytes, ColdBytes(Level(), wider));
}

TEST_F(NavMeshLayerCacheTest, ReloadingLevelsKeepsTheCacheBoundedBySize) {
  BuildBytes(Level());
  BuildBytes(Level(1.5f));
  const auto two = NavMeshTiles::layerCacheStats();
  for (int reload = 0; reload < 5; ++reload) {
    BuildBytes(Level());
    BuildBytes(Level(1.5f));
  }
  const auto many = NavMeshTiles::layerCacheStats();
  // Both variants are already cached, so ten more builds must add no entries.
  EXPECT_EQ(many.entries, two.entries);
  EXPECT_EQ(many.bytes, two.bytes);

  // Under a small budget the oldest tiles go, and builds stay correct.
  const size_t budget = two.bytes / 3;
  NavMeshTiles::SetLayerCacheBudget(budget);
  // Checked before any build: lowering the budget must evict at once.
  EXPECT_LE(NavMeshTiles::layerCacheStats().bytes, budget);
  const std::vector<unsigned char> underBudget = BuildBytes(Level());
  EXPECT_LE(NavMeshTiles::layerCacheStats().bytes, budget);
  NavMeshTiles::SetLayerCacheBudget(64u << 20);
  EXPECT_EQ(underBudget, ColdBytes(Level()));
}

TEST_F(NavMeshLayerCacheTest, TheMeshDoesNotDependOnTheNumberOfBuildThreads) {
  // Long enough for every thread to get tiles.
  NavMeshGeometry g = Level();
  // Covers z 60 to 180, beyond the level's own ground, which ends at z = 35.
  g.AddBox({0, -0.5f, 120}, {40, 1, 120});
  g.AddBox({5, 1, 110}, {3, 2, 30}, false);
  NavMeshTiles::SetBuildThreads(1);
  const std::vector<unsigned char> one = ColdBytes(g);
  NavMeshTiles::SetBuildThreads(4);
  const std::vector<unsigned char> four = ColdBytes(g);
  ASSERT_FALSE(one.empty());
  EXPECT_EQ(one, four);
}

}  // namespace
}  // namespace fl::test
