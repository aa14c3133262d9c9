// Definition-asset loading: typed reads whose errors name the file, the JSON path
// and the problem; the asset store; file reading and listing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/core/Assets.h"
#include "engine/core/Prefab.h"

namespace fl {
namespace {

// Enum() answers with an index into this list, so the order matters: "BigSoldier" reads as 2. Its
// error text names the kinds in the same order.
const std::vector<std::string_view> kUnitKinds = {"FootSoldier", "Tank", "BigSoldier"};

// A reader over an inline document, as a content file would give it.
struct Doc {
  // A text that does not parse fails the test here and leaves a null root, so the reads that
  // follow still have a value to work on.
  explicit Doc(std::string_view text, std::string file = "content/levels/level_01.json") {
    std::string error;
    auto v = JsonValue::Parse(text, &error);
    EXPECT_TRUE(v.has_value()) << error;
    root = v.value_or(JsonValue());
    this->file = std::move(file);
  }
  // The reader is handed the address of errors, so the Doc must stay in place for as long as its
  // readers are used.
  AssetReader Reader() { return AssetReader(root, file, "$", &errors); }
  // The marker text turns a missing error into a readable mismatch, without asking an empty list
  // for its first message.
  std::string First() const { return errors.ok() ? std::string("<no error>") : errors.first(); }

  JsonValue root;
  std::string file;
  AssetErrors errors;
};

TEST(AssetReader, TypeErrorNamesFilePathAndProblem) {
  Doc doc(R"({"a": {"b": [{"c": 1}, {"c": "two"}]}})", "content/test.json");
  AssetReader r = doc.Reader();
  std::vector<float> cs;
  // Array() returns its readers by value and the loop keeps that vector alive. The Child("a")
  // reader is a temporary that, before C++23, is gone once the loop starts, so an element must not
  // lean on the reader it came from.
  for (AssetReader& e : r.Child("a").Array("b")) cs.push_back(e.Float("c"));
  EXPECT_EQ(doc.First(), "content/test.json: $.a.b[1].c: expected a number, found string");
  EXPECT_EQ(doc.errors.messages.size(), 1u);
  EXPECT_FALSE(r.ok());
  // The bad element still gives a value, 0, so reading goes on and the result keeps its length.
  EXPECT_EQ(cs, (std::vector<float>{1.0f, 0.0f}));
}

TEST(AssetReader, FieldProblemsReadClearly) {
  // A row holds a document, the call that trips over it and the message. Just the first message is
  // compared, so a row should provoke a single fault.
  struct Case {
    std::string json;
    std::function<void(AssetReader&)> read;
    std::string expected;  // after "file: "
  };
  const Case cases[] = {
      {R"({"cities": [{}, {}, {"cityName": 5}]})", [](AssetReader& r) { r.Array("cities")[2].String("cityName"); },
       "$.cities[2].cityName: expected a string, found number"},
      {R"({"level": {}})", [](AssetReader& r) { r.Child("level").String("levelName"); },
       "$.level.levelName: missing required key"},
      {R"({})", [](AssetReader& r) { r.Int("count"); }, "$.count: missing required key"},
      {R"({"count": 2.5})", [](AssetReader& r) { r.Int("count"); }, "$.count: expected an integer, found 2.5"},
      {R"({"count": 1e12})", [](AssetReader& r) { r.Int("count", 0); },
       "$.count: integer out of range: 1000000000000.0"},
      {R"({"on": "yes"})", [](AssetReader& r) { r.Bool("on", false); }, "$.on: expected a bool, found string"},
      {R"({"pos": [1, 2]})", [](AssetReader& r) { r.Vec3("pos", {}); },
       "$.pos: expected an array of 3 numbers, found an array of 2 values"},
      {R"({"tint": "#12345"})", [](AssetReader& r) { r.Colour("tint", {}); },
       R"($.tint: expected a colour ("#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)]), found "#12345")"},
      {R"({"kind": "Tnak"})", [](AssetReader& r) { r.Enum("kind", kUnitKinds); },
       R"($.kind: unknown value "Tnak" (expected one of: FootSoldier, Tank, BigSoldier))"},
      {R"({"kind": 1})", [](AssetReader& r) { r.Enum("kind", kUnitKinds, 0); },
       "$.kind: expected a string, found number"},
      {R"({"unit": "enemy_tank"})", [](AssetReader& r) { r.PrefabRef("unit"); },
       R"($.unit: unknown template "enemy_tank")"},
      {R"({"names": ["a", 3]})", [](AssetReader& r) { r.StringArray("names"); },
       "$.names[1]: expected a string, found number"},
      {R"({"steps": [1, 2.5]})", [](AssetReader& r) { r.IntArray("steps"); },
       "$.steps[1]: expected an integer, found 2.5"},
      {R"({"weights": [0.5, null]})", [](AssetReader& r) { r.FloatArray("weights"); },
       "$.weights[1]: expected a number, found null"},
      {R"({"cities": {}})", [](AssetReader& r) { r.Array("cities"); }, "$.cities: expected an array, found object"},
      {R"({"level": 3})", [](AssetReader& r) { r.Child("level"); }, "$.level: expected an object, found number"},
      {R"({"cities": [1]})", [](AssetReader& r) { r.Array("cities")[0].String("cityName"); },
       "$.cities[0]: expected an object, found number"},
      {R"({"odd key": 1})", [](AssetReader& r) { r.String("odd key"); },
       R"($["odd key"]: expected a string, found number)"},
      {R"({})", [](AssetReader& r) { r.Fail("zone", "radius must be positive"); }, "$.zone: radius must be positive"},
      // Range-checked reads.
      {R"({"bars": 2000000000})", [](AssetReader& r) { r.Int("bars", 0, 0, 4096); },
       "$.bars: must be in [0, 4096], found 2000000000"},
      {R"({"pattern": -2})", [](AssetReader& r) { r.Int("pattern", -1, 99); },
       "$.pattern: must be in [-1, 99], found -2"},
      {R"({"speed": 0})", [](AssetReader& r) { r.Float("speed", 0.01f, 100.0f); },
       "$.speed: must be in [0.01, 100], found 0"},
      {R"({"release": 3600})", [](AssetReader& r) { r.Float("release", 0.05f, 0.0f, 5.0f); },
       "$.release: must be in [0, 5], found 3600"},
      {R"({"speed": 1e39})", [](AssetReader& r) { r.Float("speed"); }, "$.speed: number out of range: 1e+39"},
      {R"({"pos": [0, 1e39, 0]})", [](AssetReader& r) { r.Vec3("pos", {}); },
       "$.pos: expected an array of 3 numbers, found 1e+39 (too large)"},
      {R"({"pos": [1e38, 0, 0]})",
       [](AssetReader& r) {
         // 1e38 fits in a float, whose largest value is about 3.4e38, so it passes the size check
         // that stops 1e39 and fails on the range instead. Limits are given per axis, and the
         // message names the axis.
         r.Vec3("pos", {}, {-50, -1, -50}, {50, 1, 50});
       },
       "$.pos: x must be in [-50, 50], found 1e+38"},
      {R"({"pos": [0, 0, -51]})",
       [](AssetReader& r) {
         // x and y are 0 and pass; -51 is one below the lower limit for z.
         r.Vec3("pos", {}, {-50, -1, -50}, {50, 1, 50});
       },
       "$.pos: z must be in [-50, 50], found -51"},
      {R"({"stands": [[1, "a", 3]]})",
       [](AssetReader& r) {
         // AsVec3() reads the element itself rather than a key inside it, so the path in the
         // message ends at the index.
         r.Array("stands")[0].AsVec3({}, {-9, -9, -9}, {9, 9, 9});
       },
       "$.stands[0]: expected [x, y, z], found an array holding a non-number"},
      {R"({"stands": [[1, 2]]})",
       [](AssetReader& r) {
         r.Array("stands")[0].AsVec3({}, {-9, -9, -9}, {9, 9, 9});
       },
       "$.stands[0]: expected [x, y, z], found an array of 2 values"},
      {R"({"stands": [[0, 10, 0]]})",
       [](AssetReader& r) {
         r.Array("stands")[0].AsVec3({}, {-9, -9, -9}, {9, 9, 9});
       },
       "$.stands[0]: y must be in [-9, 9], found 10"},
      {R"({"weights": [1e39]})", [](AssetReader& r) { r.FloatArray("weights"); },
       "$.weights[0]: number out of range: 1e+39"},
  };
  // The registry is shared by the whole process, and the "enemy_tank" row needs that name to be
  // unknown.
  PrefabRegistry::Clear();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // A new Doc per row starts with an empty error list, so one row's message cannot be taken for
    // the next one's.
    Doc doc(c.json, "f.json");
    AssetReader r = doc.Reader();
    c.read(r);
    EXPECT_EQ(doc.First(), "f.json: " + c.expected);
  }
}

TEST(AssetReader, ValidValuesReadWithoutErrors) {
  Prefab tank;
  tank.name = "Tank";
  // The registry hands out its own prefab, so the pointer to compare with PrefabRef() below is the
  // one returned here, not the address of the local tank.
  const Prefab* registered = PrefabRegistry::Register("ally_tank", tank);
  Doc doc(R"({"levelName": "Desert", "count": 4, "whole": 3.0, "speed": 2.5, "boss": true,
             "spawn": [1, 2.5, -3], "tint": "#FF8000", "fade": "#00000080", "rgb": [0.1, 0.2, 0.3],
             "kind": "BigSoldier", "unit": "ally_tank", "tags": ["a", "b"], "waves": [1, 2, 3],
             "weights": [0.5, 1], "maybe": null})");
  AssetReader r = doc.Reader();
  EXPECT_EQ(r.String("levelName"), "Desert");
  EXPECT_EQ(r.Int("count"), 4);
  // 3.0 has no fraction and so counts as an integer, where 2.5 is an error.
  EXPECT_EQ(r.Int("whole"), 3);
  EXPECT_FLOAT_EQ(r.Float("speed"), 2.5f);
  EXPECT_FLOAT_EQ(r.Float("count"), 4.0f);
  EXPECT_TRUE(r.Bool("boss"));
  EXPECT_EQ(r.Vec3("spawn", {}), Vector3(1, 2.5f, -3));
  // Hex 80 is 128, hence 128 / 255. Six digits leave alpha at 1, while the eight digits of "fade"
  // set it with the last two.
  EXPECT_EQ(r.Colour("tint", {}), Color(1, 128 / 255.0f, 0, 1));
  EXPECT_EQ(r.Colour("fade", {}), Color(0, 0, 0, 128 / 255.0f));
  EXPECT_EQ(r.Colour("rgb", {}), Color(0.1f, 0.2f, 0.3f, 1));
  EXPECT_EQ(r.Enum("kind", kUnitKinds), 2);
  EXPECT_EQ(r.PrefabRef("unit"), registered);
  EXPECT_EQ(r.StringArray("tags"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(r.IntArray("waves"), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(r.FloatArray("weights"), (std::vector<float>{0.5f, 1.0f}));
  // Absent (or null) optional fields give their fallback quietly.
  EXPECT_EQ(r.String("missing", "dflt"), "dflt");
  // The key is there but holds null, which is treated as absent rather than as a wrong type.
  EXPECT_EQ(r.String("maybe", "dflt"), "dflt");
  EXPECT_EQ(r.Int("missing", 7), 7);
  EXPECT_FLOAT_EQ(r.Float("missing", 1.5f), 1.5f);
  EXPECT_FALSE(r.Bool("missing", false));
  EXPECT_EQ(r.Vec3("missing", {1, 1, 1}), Vector3(1, 1, 1));
  EXPECT_EQ(r.Colour("missing", Color::red()), Color::red());
  EXPECT_EQ(r.Enum("missing", kUnitKinds, 1), 1);
  // PrefabRef() and the array reads take false, not a fallback value, to make a key optional; they
  // then give null or an empty list.
  EXPECT_EQ(r.PrefabRef("missing", false), nullptr);
  EXPECT_TRUE(r.Array("missing", false).empty());
  EXPECT_TRUE(r.IntArray("missing", false).empty());
  EXPECT_TRUE(r.ok()) << doc.First();
  // Empties the shared registry again, so "ally_tank" does not reach later tests.
  PrefabRegistry::Clear();
}

TEST(AssetReader, RangedReadsGiveBackValuesInsideTheRange) {
  Doc doc(R"({"low": -5, "high": 2000000000, "far": [1e38, 0, 0], "ok": 3, "near": [1, 0, 2]})", "f.json");
  AssetReader r = doc.Reader();
  // The number of arguments decides their meaning: two are the bounds of a required field, three
  // are a fallback and then the bounds. A required value is clamped, here from 2000000000 to 4096.
  EXPECT_EQ(r.Int("high", 0, 4096), 4096);
  EXPECT_EQ(r.Int("high", 8, 0, 4096), 8) << "an optional field falls back";
  EXPECT_FLOAT_EQ(r.Float("low", 0.5f, 0.0f, 5.0f), 0.5f);
  // Required, so -5 is raised to the lower bound 1; the optional read above gave its fallback 0.5
  // for the same value.
  EXPECT_FLOAT_EQ(r.Float("low", 1.0f, 5.0f), 1.0f);
  // One axis out of range replaces the whole vector, not just x.
  EXPECT_EQ(r.Vec3("far", {0, 0, 4}, {-50, -1, -50}, {50, 1, 50}), Vector3(0, 0, 4));
  // The two reads of "low" have different bounds and so different texts, which makes two lines;
  // with one for "high" and one for "far" that is four.
  EXPECT_EQ(doc.errors.messages.size(), 4u) << "high, low and far (high twice is one line)";
  // Values inside the range read as they are, bounds included.
  EXPECT_EQ(r.Int("ok", 3, 3), 3);
  // The stored 3 equals the upper bound, and bounds are inclusive.
  EXPECT_FLOAT_EQ(r.Float("ok", 0.0f, 3.0f), 3.0f);
  EXPECT_EQ(r.Vec3("near", {}, {-1, 0, 0}, {1, 0, 2}), Vector3(1, 0, 2));
  // The fallback 7 lies outside [0, 3] and is still returned, because the range applies to values
  // found in the file.
  EXPECT_EQ(r.Int("missing", 7, 0, 3), 7) << "an absent optional field is no range error";
  EXPECT_EQ(doc.errors.messages.size(), 4u);
}

TEST(AssetReader, OkLooksOnlyAtItsOwnPartOfItsOwnFile) {
  // Both readers share one root and one error list and differ just in their file name, so ok() has
  // to sort the messages by file and path.
  AssetErrors errors;
  JsonValue root = *JsonValue::Parse(R"({"cities": [{"pattern": "x"}, {"pattern": 1}], "citiesX": 1})");
  AssetReader a(root, "a.json", "$", &errors);
  AssetReader b(root, "b.json", "$", &errors);
  std::vector<AssetReader> cities = a.Array("cities");
  // Child() on a number records its error at once, at $.citiesX. That path begins with the text
  // $.cities, so comparing bare prefixes would mix the two up.
  AssetReader other = a.Child("citiesX");  // a sibling whose name starts the same
  cities[0].Int("pattern");
  EXPECT_FALSE(cities[0].ok());
  EXPECT_TRUE(cities[1].ok()) << "a sibling's problem is not this element's";
  // A problem counts for the readers above it too: the fault at $.cities[0].pattern makes the root
  // reader fail.
  EXPECT_FALSE(a.ok()) << "the file holds the problem";
  EXPECT_TRUE(b.ok()) << "another file's problem is not this file's";
  EXPECT_EQ(errors.messages.size(), 2u);  // the pattern and citiesX (not an object)
  EXPECT_FALSE(other.ok());
}

TEST(AssetReader, AllErrorsAreKeptAndTheFirstIsReported) {
  Doc doc(R"({"a": "x", "b": "y"})", "f.json");
  AssetReader r = doc.Reader();
  r.Int("a");
  r.Int("b");
  r.Int("a");  // the same fault again is not repeated
  // A missing child still gives a reader that can be called, so loading code need not stop at the
  // first gap.
  AssetReader missing = r.Child("c");
  missing.String("d");  // nothing more to say below a part already reported
  // An ASSERT, because the lines below index into the list and would read past its end if it were
  // shorter.
  ASSERT_EQ(doc.errors.messages.size(), 3u);
  EXPECT_EQ(doc.errors.first(), "f.json: $.a: expected a number, found string");
  EXPECT_EQ(doc.errors.messages[1], "f.json: $.b: expected a number, found string");
  EXPECT_EQ(doc.errors.messages[2], "f.json: $.c: missing required key");
}

// value tells two assets of the same name apart, which shows whether the first or the second one
// was kept.
struct TestAsset : Asset {
  int value = 0;
};
// A second type, so that a name can be stored twice without a clash.
struct OtherAsset : Asset {};

// The database finds an asset by its name, so the name is set before the asset is added.
std::shared_ptr<TestAsset> MakeAsset(std::string name, int value) {
  auto a = std::make_shared<TestAsset>();
  a->name = std::move(name);
  a->value = value;
  return a;
}

TEST(AssetDatabase, StoresByTypeAndName) {
  // The store is static and outlives a test, so leftovers from an earlier one have to go first.
  AssetDatabase::Clear();
  // Add() takes the shared pointer and gives back a plain one, which stays usable while the
  // database holds the asset.
  TestAsset* desert = AssetDatabase::Add(MakeAsset("Desert", 1));
  AssetDatabase::Add(MakeAsset("Forest", 2));
  auto other = std::make_shared<OtherAsset>();
  // The same name as the TestAsset above: the key is type and name together, so this is no
  // duplicate.
  other->name = "Desert";
  AssetDatabase::Add(other);

  EXPECT_EQ(AssetDatabase::Find<TestAsset>("Desert"), desert);
  EXPECT_EQ(AssetDatabase::Find<OtherAsset>("Desert"), other.get());
  EXPECT_EQ(AssetDatabase::Find<TestAsset>("Tundra"), nullptr);
  EXPECT_EQ(AssetDatabase::Find<OtherAsset>("Forest"), nullptr);

  // A name already loaded is refused: the first asset stays, and stays where it was.
  EXPECT_EQ(AssetDatabase::Add(MakeAsset("Desert", 3)), nullptr);
  std::vector<TestAsset*> all = AssetDatabase::All<TestAsset>();
  // The refused third asset must not show up, so there are two entries, and value is still 1
  // rather than 3.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], desert);
  EXPECT_EQ(all[0]->value, 1);
  EXPECT_EQ(all[1]->name, "Forest");

  AssetDatabase::Clear();
  EXPECT_TRUE(AssetDatabase::All<TestAsset>().empty());
  EXPECT_EQ(AssetDatabase::Find<OtherAsset>("Desert"), nullptr);
}

TEST(AssetDatabase, ASecondAssetUnderALoadedNameIsRefusedNamingBothFiles) {
  AssetDatabase::Clear();
  // The path is a label for messages; the text comes from the string and no such file is opened.
  Doc first(R"({"name": "Level02"})", "content/levels/level_02.json");
  Doc second(R"({"name": "Level02"})", "content/levels/level_02b.json");
  AssetReader r1 = first.Reader();
  AssetReader r2 = second.Reader();
  // Passing the reader lets the database remember which file the asset came from, so that a later
  // refusal can name it.
  TestAsset* kept = AssetDatabase::Add(MakeAsset("Level02", 1), r1);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(AssetDatabase::Add(MakeAsset("Level02", 2), r2), nullptr);
  EXPECT_EQ(second.First(),
            "content/levels/level_02b.json: $.name: duplicate name \"Level02\": already loaded from "
            "content/levels/level_02.json");
  // The complaint goes to the reader of the refused asset, and the file loaded first stays without
  // errors.
  EXPECT_TRUE(first.errors.ok());
  // The list that holds the first pointer still reads the first asset (it was
  // freed before, under the list's feet).
  EXPECT_EQ(AssetDatabase::Find<TestAsset>("Level02"), kept);
  EXPECT_EQ(kept->value, 1);
  EXPECT_EQ(AssetDatabase::All<TestAsset>().size(), 1u);
  AssetDatabase::Clear();
}

TEST(AssetDatabase, RetiredAssetsStayAliveForPointersStillHeld) {
  AssetDatabase::Clear();
  // The temporary shared pointer is given up to the database, so old is a bare pointer that
  // depends on the database keeping the asset.
  TestAsset* old = AssetDatabase::Add(MakeAsset("Desert", 1));
  // Retire() takes the assets of this type out of the lookup but keeps them in memory; without
  // that, reading old->value below would touch freed memory.
  AssetDatabase::Retire<TestAsset>();
  EXPECT_EQ(AssetDatabase::Find<TestAsset>("Desert"), nullptr);
  EXPECT_EQ(old->value, 1) << "a reload must not free what scenes still point at";
  TestAsset* fresh = AssetDatabase::Add(MakeAsset("Desert", 2));
  ASSERT_NE(fresh, nullptr) << "after a retire the name is free for the fresh load";
  EXPECT_EQ(AssetDatabase::Find<TestAsset>("Desert")->value, 2);
  EXPECT_EQ(old->value, 1);
  AssetDatabase::Clear();
}

// These tests work on real files in a folder of their own, made before a test and removed after
// it.
class AssetFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time out of each other's folder.
    dir = std::filesystem::temp_directory_path() / ("flagline_assets_test_" + std::to_string(::getpid()));
    // A run that died before TearDown() may have left a folder with this name, and its files would
    // spoil the listing test.
    std::filesystem::remove_all(dir);
    // Makes dir as well as sub. sub serves as a path that is not a file and as a nested folder for
    // the listing.
    std::filesystem::create_directories(dir / "sub");
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::string Write(const std::string& name, const std::string& text) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before its path is returned. Folders in the name must already exist.
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  }

  std::filesystem::path dir;
};

TEST_F(AssetFiles, ReadFileReportsMissingAndInvalidFiles) {
  std::string good = Write("good.json", R"({"levelName": "Desert"})");
  std::string bad = Write("bad.json", "{\n  \"levelName\": \"Desert\"\n  \"count\": 3\n}\n");

  AssetErrors errors;
  JsonValue v = AssetDatabase::ReadFile(good, &errors);
  EXPECT_TRUE(errors.ok());
  EXPECT_EQ(v["levelName"].AsString(), "Desert");

  // A failed read gives a null value and adds a message. The same list is used throughout, so its
  // size grows by one with each failure.
  EXPECT_TRUE(AssetDatabase::ReadFile(bad, &errors).isNull());
  ASSERT_EQ(errors.messages.size(), 1u);
  // The column is that of the last character of the offending token ("count").
  EXPECT_EQ(errors.first().rfind(bad + ": invalid JSON at line 3, column 9: ", 0), 0u) << errors.first();

  std::string missing = (dir / "nope.json").string();
  EXPECT_TRUE(AssetDatabase::ReadFile(missing, &errors).isNull());
  ASSERT_EQ(errors.messages.size(), 2u);
  EXPECT_EQ(errors.messages[1], missing + ": file not found");

  EXPECT_TRUE(AssetDatabase::ReadFile((dir / "sub").string(), &errors).isNull());
  ASSERT_EQ(errors.messages.size(), 3u);
  EXPECT_EQ(errors.messages[2], (dir / "sub").string() + ": not a file");
}

TEST_F(AssetFiles, ListJsonFilesIsSortedAndSkipsOthers) {
  // Written out of order, so the sorted result cannot come from the order of creation. Capitals
  // sort before small letters, which puts Alpha first, and the padded 02 comes before 10.
  Write("level_10.json", "{}");
  Write("level_02.json", "{}");
  Write("Alpha.json", "{}");
  Write("notes.txt", "");
  // Has the right extension but lies one level down, and the listing does not descend into
  // folders.
  Write("sub/inner.json", "{}");
  std::string folder = dir.string();
  EXPECT_EQ(AssetDatabase::ListJsonFiles(folder),
            (std::vector<std::string>{folder + "/Alpha.json", folder + "/level_02.json", folder + "/level_10.json"}));
  // A folder that does not exist gives an empty list.
  EXPECT_TRUE(AssetDatabase::ListJsonFiles((dir / "absent").string()).empty());
}

TEST(AssetDatabase, ContentRootPrefersSetThenEnvironmentThenSourceTree) {
  const char* saved = std::getenv("FLAGLINE_CONTENT_DIR");
  // Copied at once, because setenv and unsetenv may invalidate the text getenv points to; saved
  // itself is then used just to tell whether the variable was set.
  std::string savedValue = saved ? saved : "";
  AssetDatabase::SetContentRoot("");
  unsetenv("FLAGLINE_CONTENT_DIR");
  EXPECT_EQ(AssetDatabase::ContentRoot(), std::string(FLAGLINE_SOURCE_DIR) + "/content");
  setenv("FLAGLINE_CONTENT_DIR", "/tmp/from_env", 1);
  EXPECT_EQ(AssetDatabase::ContentRoot(), "/tmp/from_env");
  // The variable is still set at this point, so the answer shows that an explicit root beats it.
  AssetDatabase::SetContentRoot("/tmp/from_flag");
  EXPECT_EQ(AssetDatabase::ContentRoot(), "/tmp/from_flag");
  AssetDatabase::SetContentRoot("");
  EXPECT_EQ(AssetDatabase::ContentRoot(), "/tmp/from_env");
  // The environment belongs to the whole process, so it is put back as found, including the case
  // where the variable did not exist.
  if (saved) {
    setenv("FLAGLINE_CONTENT_DIR", savedValue.c_str(), 1);
  } else {
    unsetenv("FLAGLINE_CONTENT_DIR");
  }
}

}  // namespace
}  // namespace fl
