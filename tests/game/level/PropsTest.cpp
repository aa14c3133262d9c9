// Props round the tiles: the authored set loads, placement follows the tile's seed
// and stays off the ground units walk on, and bad definitions name file and path.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "content/art/Props.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshSource.h"
#include "support/GameFixture.h"

namespace fl::test {
namespace {

// The tests load the authored props into the set that content::Props() shares, place them round
// empty tiles and inspect the objects that appear. PlaceOn turns one placement into a plain list,
// which the tests compare between worlds and seeds and against the layout's bands. BadPropsTest
// starts from the same loaded set and then tries to load faulty files over it, so SetUp has to
// succeed before any of them means something.
class PropsTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    AssetErrors errors;
    ASSERT_TRUE(content::LoadProps(&errors)) << (errors.ok() ? "" : errors.first());
  }

  // at is relative to the "Props" holder. blocks is true only for a prop with a NavMeshSource that
  // is not walkable; one without a source counts as not blocking.
  struct Placed {
    std::string name;
    Vector3 at;
    bool blocks;
  };
  // Each call makes its own root, so placements with different worlds or seeds never mix.
  std::vector<Placed> PlaceOn(const std::string& world, unsigned seed) {
    GameObject* root = GameObject::Create("Tile");
    content::PlaceProps(root->transform(), world, seed);
    std::vector<Placed> out;
    Transform* holder = root->transform()->Find("Props");
    if (!holder) return out;
    for (int i = 0; i < holder->childCount(); ++i) {
      Transform* t = holder->GetChild(i);
      // The holder also has a child named "Field", which is left out so that it is not measured as
      // a prop.
      if (t->gameObject()->name() == "Field") continue;
      const NavMeshSource* nav = t->gameObject()->GetComponent<NavMeshSource>();
      out.push_back({t->gameObject()->name(), t->localPosition(), nav && !nav->walkable});
    }
    return out;
  }
};

TEST_F(PropsTest, EveryWorldHasItsOwnSetOfKinds) {
  const content::PropsDef& props = content::Props();
  ASSERT_TRUE(props.worlds.count("green"));
  ASSERT_TRUE(props.worlds.count("desert"));
  ASSERT_TRUE(props.worlds.count("snow"));
  // Sets drop repeats, so the comparisons below are about which names occur and not how many of
  // each.
  std::set<std::string> green, desert, snow;
  for (const Placed& p : PlaceOn("green", 3)) green.insert(p.name);
  for (const Placed& p : PlaceOn("desert", 3)) desert.insert(p.name);
  for (const Placed& p : PlaceOn("snow", 3)) snow.insert(p.name);
  EXPECT_TRUE(green.count("Tree") && green.count("House")) << "a green tile has trees and its city's houses";
  EXPECT_TRUE(desert.count("Palm") && desert.count("House"));
  EXPECT_TRUE(snow.count("Pine") && snow.count("House")) << "a snow tile has snowy firs";
  EXPECT_FALSE(snow.count("Tree") || snow.count("Palm"));
  EXPECT_NE(green, desert) << "each world looks its own";
  EXPECT_NE(snow, green);
  EXPECT_NE(snow, desert);
}

TEST_F(PropsTest, PlacementFollowsTheSeedAndKeepsOffTheWalkedGround) {
  const content::PropLayout& l = content::Props().layout;
  const std::vector<Placed> a = PlaceOn("green", 11);
  const std::vector<Placed> again = PlaceOn("green", 11);
  const std::vector<Placed> other = PlaceOn("green", 18);
  ASSERT_EQ(a.size(), again.size());
  ASSERT_FALSE(a.empty());
  // A different number of props already proves the tiles differ. Otherwise one prop moved by more
  // than 1e-3 is enough.
  bool allSame = true, anyDifferent = a.size() != other.size();
  for (size_t i = 0; i < a.size(); ++i) {
    allSame = allSame && a[i].name == again[i].name && Vector3::Distance(a[i].at, again[i].at) < 1e-5f;
    // The other tile may hold fewer props, so the index is checked before it is used.
    if (i < other.size()) anyDifferent = anyDifferent || Vector3::Distance(a[i].at, other[i].at) > 1e-3f;
  }
  EXPECT_TRUE(allSame) << "the same seed gives the same tile";
  EXPECT_TRUE(anyDifferent) << "another seed gives another tile";

  // Counts the props on the row, so that the checks in the branch below cannot pass merely because
  // no prop reached it.
  int onGround = 0;
  for (const Placed& p : a) {
    const float x = std::fabs(p.at.x);
    // Base, zones, march and the truck's road all stay within |x| < 34 on the grass.
    EXPECT_GE(x, std::min(l.tileBandInner, l.stripInner) - 1e-3f) << p.name << " at x " << p.at.x;
    // The distance from the centre line decides the rules: up to tileBandOuter a prop is on the
    // row and must block, further out it belongs to the apron. One standing between tileBandOuter
    // and apronInner fails the apron check.
    const bool onRow = x <= l.tileBandOuter + 1e-3f;
    if (onRow) {
      ++onGround;
      EXPECT_TRUE(p.blocks) << p.name << " on the row's ground must block the navigation mesh";
      // Props from stripNear onwards belong to the strip, so the depth limit of the tile band does
      // not apply to them.
      const bool inStrip = p.at.z >= l.stripNear - 1e-3f;
      if (!inStrip) {
        EXPECT_LE(std::fabs(p.at.z), l.tileBandDepth + 1e-3f);
      }
    } else {
      EXPECT_GE(x, l.apronInner - 1e-3f);
      EXPECT_FALSE(p.blocks) << "the field beside the row is off the navigation mesh";
    }
  }
  EXPECT_GT(onGround, 0) << "some props stand on the tile itself";
}

TEST_F(PropsTest, AnUnknownWorldPlacesNothing) {
  GameObject* root = GameObject::Create("Tile");
  EXPECT_EQ(content::PlaceProps(root->transform(), "moon", 1), 0);
  // Not even an empty "Props" holder may be left behind for an unknown world.
  EXPECT_EQ(root->transform()->childCount(), 0);
}

// name becomes part of both the test's name and the temporary file's name, so it must be unique
// and use only letters, digits and underscores.
struct BadProps {
  const char* name;
  const char* json;
  const char* where;  // expected in the message: the JSON path
};
// GoogleTest finds this by its name and signature and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const BadProps& c, std::ostream* os) { *os << c.name; }

class BadPropsTest : public PropsTest, public ::testing::WithParamInterface<BadProps> {};

TEST_P(BadPropsTest, IsRefusedNamingFileAndPath) {
  const BadProps& c = GetParam();
  // The case's name in the file name keeps the cases from overwriting each other's file.
  const std::string file =
      (std::filesystem::temp_directory_path() / (std::string("props_") + c.name + ".json")).string();
  {
    // The inner scope closes the stream, so the text is on disk before LoadProps reads it.
    std::ofstream out(file);
    out << c.json;
  }
  // A copy, not a reference: a reference would follow any change the load made and the comparison
  // at the end could not fail.
  const content::PropsDef before = content::Props();
  AssetErrors errors;
  EXPECT_FALSE(content::LoadProps(&errors, file));
  // Removed before the assertions, so a failing case does not leave its file behind.
  std::remove(file.c_str());
  ASSERT_FALSE(errors.ok());
  EXPECT_NE(errors.first().find(file), std::string::npos) << errors.first();
  EXPECT_NE(errors.first().find(c.where), std::string::npos) << errors.first();
  // The files here define one world at most, while the authored set has at least green, desert and
  // snow, so a replaced set would show in the count.
  EXPECT_EQ(content::Props().worlds.size(), before.worlds.size()) << "a bad file leaves the loaded set alone";
}

// The expected path leads to the offending field, with its index inside a list. In the overlap
// case the apron starts at 55, before the tile band ends at 60, and the apron is the one reported;
// in the scale case the range runs from 2 down to 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadPropsTest,
    ::testing::Values(
        BadProps{"unknown_kind", R"({"worlds":{"green":{"onTile":1,"kinds":[{"kind":"castle"}]}}})",
                 "$.worlds.green.kinds[0].kind"},
        BadProps{"zero_weight", R"({"worlds":{"green":{"onTile":1,"kinds":[{"kind":"tree","weight":0}]}}})",
                 "$.worlds.green.kinds[0].weight"},
        BadProps{"scale_backwards", R"({"worlds":{"green":{"onTile":1,"kinds":[{"kind":"rock","scale":[2,1]}]}}})",
                 "$.worlds.green.kinds[0].scale"},
        BadProps{"negative_count", R"({"worlds":{"green":{"onApron":-3,"kinds":[{"kind":"rock"}]}}})",
                 "$.worlds.green.onApron"},
        BadProps{"houses_without_colours", R"({"worlds":{"green":{"houses":2,"kinds":[]}}})", "$.worlds.green.houses"},
        BadProps{"band_overlaps_field", R"({"layout":{"tileBand":[38,60],"apronBand":[55,120]},"worlds":{}})",
                 "$.layout.apronBand"},
        BadProps{"no_worlds", R"({"layout":{}})", "$.worlds"}),
    [](const ::testing::TestParamInfo<BadProps>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fl::test
