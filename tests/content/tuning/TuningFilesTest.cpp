// The tuning files of content/ (units, effects, base layout, prices, buildings):
// every fault is reported as "FILE: $.path: problem", all of them in one pass, and
// what the files say is what the builders build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "content/Content.h"
#include "content/economy/BaseTuning.h"
#include "content/economy/PaySpots.h"
#include "content/units/UnitStats.h"
#include "content/units/UnitTemplates.h"
#include "engine/core/Assets.h"
#include "engine/core/Prefab.h"
#include "game/core/LevelLoadManager.h"
#include "game/economy/UpgradeBuilding.h"
#include "game/economy/instantbox.h"
#include "game/units/AlliesHealth.h"
#include "game/units/UnitShooting.h"
#include "support/GameFixture.h"

namespace fl::test {
namespace {

namespace fs = std::filesystem;

// Paths are relative to the content root. The list must hold the tuning files LoadTuning reads,
// since a copy starts out as an empty folder.
const char* const kTuningFiles[] = {"units/units.json",    "effects/effects.json",     "economy/base_layout.json",
                                    "economy/prices.json", "economy/buildings.json",   "level/tile_styles.json",
                                    "units/steering.json", "effects/presentation.json"};

std::string ReadText(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A private copy of the shipped tuning files, used as the content root while it lives.
class TuningCopy {
 public:
  // Fills a new temporary folder first and makes it the content root last, so the root is switched
  // when the files are already in place.
  TuningCopy() {
    // A writable array, because mkdtemp replaces the trailing X characters in place; the path
    // member then keeps its own copy of the result.
    char tmpl[] = "/tmp/flagline-tuning-XXXXXX";
    root_ = mkdtemp(tmpl);
    // Read before SetContentRoot below, otherwise the copy would take itself as its source.
    shipped_ = AssetDatabase::ContentRoot();
    for (const char* f : kTuningFiles) {
      // copy_file does not make folders, so "units/units.json" needs "units" to exist first.
      fs::create_directories((root_ / f).parent_path());
      fs::copy_file(fs::path(shipped_) / f, root_ / f);
    }
    // The AI state files the unit templates name.
    fs::copy(fs::path(shipped_) / "ai", root_ / "ai", fs::copy_options::recursive);
    AssetDatabase::SetContentRoot(root_.string());
  }
  // The order matters: the root is reset before the reload so that the edited files are not read
  // again, and the folder is deleted last. It also runs when an ASSERT leaves the test early, so a
  // failed case does not pass its edits on to the next one.
  ~TuningCopy() {
    AssetDatabase::SetContentRoot("");
    // Back to the shipped numbers for whatever runs next.
    AssetErrors errors;
    content::LoadTuning(&errors);
    // With an error code, remove_all reports a failed delete there instead of throwing out of the
    // destructor.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // Gives the path in the form the expected messages use, so it includes the temporary folder.
  std::string Path(const std::string& file) const { return (root_ / file).string(); }
  // Replaces the one occurrence of `from` in `file` (or its `nth`, counted from 0, when
  // given); false when it is not there (exactly once, without `nth`).
  bool Replace(const std::string& file, const std::string& from, const std::string& to, int nth = -1) const {
    // The whole file is read, changed in memory and written back; when false is returned the file
    // is left as it was.
    std::string text = ReadText(root_ / file);
    size_t at = text.find(from);
    // Does nothing for nth -1 or 0, which both keep the first match. For nth 1 it moves on once.
    // Searching from at + 1 means overlapping matches count too.
    for (int i = 0; i < nth && at != std::string::npos; ++i) at = text.find(from, at + 1);
    if (at == std::string::npos) return false;
    // Without `nth`, a second match makes the request ambiguous, so it is refused rather than
    // changing whichever came first.
    if (nth < 0 && text.find(from, at + 1) != std::string::npos) return false;
    text.replace(at, from.size(), to);
    // The temporary stream is closed at the end of this statement, so the new text is on disk
    // before the caller loads it.
    std::ofstream(root_ / file) << text;
    return true;
  }

 private:
  fs::path root_;
  std::string shipped_;
};

// Joins the messages, one per indented line, for the output of a failed check.
std::string Lines(const AssetErrors& errors) {
  std::string out;
  for (const std::string& m : errors.messages) out += "  " + m + "\n";
  return out;
}

TEST(TuningFilesTest, ShippedFilesLoadClean) {
  AssetErrors errors;
  EXPECT_TRUE(content::LoadTuning(&errors)) << Lines(errors);
  EXPECT_TRUE(errors.ok()) << Lines(errors);
  // A load could succeed and still produce nothing; this asks for at least one unit.
  EXPECT_FALSE(content::Units().units.empty());
}

// One fault per case, in a fresh copy; the expected line must be among the problems.
TEST(TuningFilesTest, EachFaultNamesTheFileAndThePath) {
  struct Case {
    const char* file;
    const char* from;
    const char* to;
    const char* line;  // after "FILE: "
    int nth = -1;      // which occurrence of `from`; -1: the only one
  };
  // `from` carries enough of its surroundings to pick out one place: the comma in "\"maxHealth\":
  // 10," keeps it from matching 100. Where the text may occur more often, the last value picks the
  // occurrence. Indexes in `line` count from 0, so $.units[2] is the third unit, and reordering
  // entries in a shipped file means changing them here.
  const Case cases[] = {
      {"units/units.json", "\"maxHealth\": 10,", "\"maxHealth\": 0,",
       "$.units[0].maxHealth: must be positive, found 0"},
      {"units/units.json", "\"shootingSpeed\": 1.2,", "\"shootingSpeed\": -1,",
       "$.units[2].shootingSpeed: must be positive, found -1"},
      {"units/units.json", "\"bullet\": \"enemy_bullet\", \"drop\": \"silver_coin\"",
       "\"bullet\": \"enemy_rocket\", \"drop\": \"silver_coin\"",
       "$.units[2].bullet: unknown projectile \"enemy_rocket\""},
      {"units/units.json", "\"shootingDistance\": 10.0,", "\"shootingDistance\": 15.0,",
       "$.units[4].shootingDistance: must stay below the zone radius of 15"},
      {"units/units.json", "\"drop\": \"gold_coin\"", "\"drop\": \"ruby\"", "$.units[3].drop: unknown coin \"ruby\""},
      {"units/units.json", "\"id\": \"enemy_tank\"", "\"id\": \"enemy_soldier\"",
       "$.units[4].id: duplicate id \"enemy_soldier\""},
      {"units/units.json", "\"muzzle\": [0.0, 1.4, 2.0]", "\"muzzle\": [0.0, 1e38, 2.0]",
       "$.units[1].muzzle: a coordinate beyond 10000, found 1e+38", 0},
      {"units/units.json", "\"Tank\": \"enemy_tank\"", "\"Tank\": \"ally_tank\"",
       "$.enemyForType.Tank: \"ally_tank\" is not an enemy of this type"},
      {"units/units.json", "\"impact\": \"shell_impact\"},\n    {\"id\": \"enemy_bullet\"",
       "\"impact\": \"shell_boom\"},\n    {\"id\": \"enemy_bullet\"",
       "$.projectiles[1].impact: unknown burst effect \"shell_boom\""},
      {"units/units.json", "\"explosion\": \"tank_explosion\"", "\"explosion\": \"tank_boom\"",
       "$.units[1].explosion: unknown burst effect \"tank_boom\"", 0},
      {"units/units.json", "\"moveSpeed\": 550.0", "\"moveSpeed\": 0", "$.figure.moveSpeed: must be positive, found 0"},
      {"units/units.json", "\"sinkTime\": 0.6}", "\"sinkTime\": -0.6}",
       "$.animators[2].states[4].sinkTime: must be positive, found -0.6"},
      {"effects/effects.json", "\"count\": 24,", "\"count\": 0,", "$.bursts[2].count: must be positive, found 0"},
      {"effects/effects.json", "\"lifetime\": [0.8, 1.3]", "\"lifetime\": [1.3, 0.8]",
       "$.celebration.lifetime: expected [low, high] with 0 < low <= high"},
      {"effects/effects.json", "\"sizeLow\": 0.6", "\"sizeLow\": 6",
       "$.burstDefaults.sizeLow: must lie between 0 and 1, found 6"},
      {"economy/base_layout.json", "\"fightPad\": [7.0, 0.0, 3.0]", "\"fightPad\": [7.0, 0.0]",
       "$.fightPad: expected an array of 3 numbers, found an array of 2 values"},
      {"economy/base_layout.json", "\"healPad\": [15.0, 0.0, 9.0],\n", "", "$.healPad: missing required key"},
      {"economy/base_layout.json", "\"flagBottom\": 0.6", "\"flagBottom\": 5.0",
       "$.tile.flagBottom: must lie below flagTop"},
      {"economy/base_layout.json", "\"flagTrigger\": [3.0, 4.0, 3.0]", "\"flagTrigger\": [3.0, 0.0, 3.0]",
       "$.tile.flagTrigger: every side must be positive"},
      {"economy/base_layout.json", "\"basePosition\": [0.0, 0.0, -20.0]", "\"basePosition\": [0.0, 0.0, 1e38]",
       "$.tile.basePosition: a coordinate beyond 10000, found 1e+38"},
      {"economy/base_layout.json", "\"columns\": 5", "\"columns\": 0",
       "$.marchLine.columns: must be positive, found 0"},
      {"economy/prices.json", "\"tankFactory\": 10", "\"tankFactory\": -10",
       "$.unlockBoxes.tankFactory: must be positive, found -10"},
      {"economy/prices.json", "\"opening\": 20", "\"opening\": \"20\"",
       "$.levelUp.opening: expected a number, found string"},
      {"economy/buildings.json", "\"spawnInterval\": 2.5", "\"spawnInterval\": 0",
       "$.barracks.spawnInterval: must be positive, found 0"},
      {"economy/buildings.json", "\"maxBoxes\": 24", "\"maxBoxes\": 24.5",
       "$.armory.maxBoxes: expected an integer, found 24.5"},
      {"level/tile_styles.json", "\"id\": \"desert\"", "\"id\": \"green\"", "$.styles[1].id: duplicate id \"green\""},
      {"level/tile_styles.json", "\"margin\": \"#E9D8A6\", \"props\": \"desert\"",
       "\"margin\": 7, \"props\": \"desert\"", "$.styles[1].margin: expected a colour \"#RRGGBB\", found number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.line);
    // Made inside the loop, so its destructor restores the shipped numbers before the next case
    // makes its own copy.
    TuningCopy copy;
    // Stops here when the shipped text has changed; loading an unedited file would otherwise look
    // like a missed fault.
    ASSERT_TRUE(copy.Replace(c.file, c.from, c.to, c.nth)) << "the case's text is not in the shipped file";
    AssetErrors errors;
    EXPECT_FALSE(content::LoadTuning(&errors));
    // Built from the copy's path, since messages name the file that was really read.
    const std::string expected = copy.Path(c.file) + ": " + c.line;
    bool found = false;
    // The whole message must match, but other messages may stand beside it, because one edit can
    // upset more than one check.
    for (const std::string& m : errors.messages) found |= m == expected;
    EXPECT_TRUE(found) << "expected\n  " << expected << "\ngot\n" << Lines(errors);
  }
}

// Faults in different files come out together, and a failed load keeps the numbers loaded before.
TEST(TuningFilesTest, EveryProblemOfEveryFileInOnePass) {
  AssetErrors clean;
  // Loads the shipped files first, so there are known good numbers for the failed load to leave in
  // place.
  ASSERT_TRUE(content::LoadTuning(&clean)) << Lines(clean);
  // Kept as a plain int, so the later load cannot change the value compared at the end.
  const int barracksPrice = content::Price().barracks;
  TuningCopy copy;
  // Two faults in one file and one in another show that the check goes on after the first problem,
  // both within a file and across files.
  ASSERT_TRUE(copy.Replace("economy/prices.json", "\"barracks\": 6", "\"barracks\": 0"));
  ASSERT_TRUE(copy.Replace("economy/prices.json", "\"armory\": 6", "\"armory\": -1"));
  ASSERT_TRUE(copy.Replace("units/units.json", "\"maxHealth\": 16", "\"maxHealth\": -16"));
  { std::ofstream(copy.Path("effects/effects.json")) << "{\"bursts\": ["; }
  AssetErrors errors;
  EXPECT_FALSE(content::LoadTuning(&errors));
  // rfind with position 0 tests for a match at the very start of the message. It compares just the
  // beginning, so `rest` can leave out the trailing "found ..." part.
  auto has = [&](const std::string& file, const std::string& rest) {
    for (const std::string& m : errors.messages)
      if (m.rfind(copy.Path(file) + ": " + rest, 0) == 0) return true;
    return false;
  };
  EXPECT_TRUE(has("economy/prices.json", "$.unlockBoxes.barracks: must be positive")) << Lines(errors);
  EXPECT_TRUE(has("economy/prices.json", "$.unlockBoxes.armory: must be positive")) << Lines(errors);
  EXPECT_TRUE(has("units/units.json", "$.units[3].maxHealth: must be positive")) << Lines(errors);
  EXPECT_TRUE(has("effects/effects.json", "")) << "a file that does not parse is named too\n" << Lines(errors);
  // The edited file says 0 for this price, so an equal value means that the failed load did not
  // store what it had read.
  EXPECT_EQ(content::Price().barracks, barracksPrice);
}

// What the files say is what gets built.
class TunedBuildTest : public GameFixture {};

TEST_F(TunedBuildTest, PricesAndUnitStatsComeFromTheFiles) {
  // Lives until the end of the test body, so everything below is built and checked while the
  // edited numbers are loaded.
  TuningCopy copy;
  // The edited values differ from the shipped ones, so a builder with a fixed number of its own
  // would fail the checks below.
  ASSERT_TRUE(copy.Replace("economy/prices.json", "\"barracks\": 6", "\"barracks\": 7"));
  ASSERT_TRUE(
      copy.Replace("economy/prices.json", "\"upgrades\": {\"barracks\": 14}", "\"upgrades\": {\"barracks\": 15}"));
  ASSERT_TRUE(copy.Replace("economy/base_layout.json", "\"unlockBoxOffset\": [4.5, 0.0, 0.0]",
                           "\"unlockBoxOffset\": [6.0, 0.0, 1.0]"));
  ASSERT_TRUE(copy.Replace("units/units.json", "\"maxHealth\": 6,", "\"maxHealth\": 9,"));
  ASSERT_TRUE(copy.Replace("units/units.json", "\"drop\": \"silver_coin\"", "\"drop\": null"));
  AssetErrors errors;
  // The edits reach the builders through this load, so it has to come before BuildBaseUnlocks and
  // RegisterUnitTemplates.
  ASSERT_TRUE(content::LoadTuning(&errors)) << Lines(errors);

  GameObject::Create("LevelLoadManager")->AddComponent<LevelLoadManager>()->currentLevelIndex = 1;
  GameObject* root = GameObject::Create("BaseRoot");
  // The unlock box is expected at this position plus the edited offset: (-9, 0, -3) + (6, 0, 1) =
  // (-3, 0, -2).
  GameObject::Create("Barracks", root->transform())->transform()->SetLocalPosition({-9, 0, -3});
  content::BuildBaseUnlocks(root->transform());
  Step();
  // Looks at direct children of the root and keeps the first one with an instantbox; the price
  // check below relies on the barracks box coming first among them.
  instantbox* barracksBox = nullptr;
  for (Transform* child : root->transform()->children())
    if (auto* box = child->GetComponent<instantbox>(); box && !barracksBox) barracksBox = box;
  ASSERT_NE(barracksBox, nullptr);
  EXPECT_EQ(barracksBox->numbercointag, 7);
  EXPECT_EQ(barracksBox->transform()->localPosition(), Vector3(-3, 0, -2));
  auto* upgrade = root->GetComponentInChildren<UpgradeBuilding>(true);
  ASSERT_NE(upgrade, nullptr);
  // This is the edited upgrade price of 15, separate from the unlock price of 7 checked above.
  EXPECT_EQ(upgrade->coinsNeeded, 15);

  std::string error;
  // Registered after the load, so the template made here carries the edited health of 9 and the
  // removed coin.
  ASSERT_TRUE(content::RegisterUnitTemplates(&error)) << error;
  GameObject* enemy = Instantiate(PrefabRegistry::Find("enemy_soldier"), {}, Quaternion::identity());
  auto* health = enemy->GetComponent<AlliesHealth>();
  ASSERT_NE(health, nullptr);
  EXPECT_EQ(health->maxHealth, 9);
  EXPECT_FALSE(health->coin) << "the file says this soldier drops nothing";
}

}  // namespace
}  // namespace fl::test
