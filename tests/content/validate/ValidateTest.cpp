// The content check: the shipped content passes, and copies of it broken in one
// place each give exactly the line(s) that name the file, the JSON path and the
// fault. The game's start-up refuses the same copies with the same lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "content/Content.h"
#include "content/Validate.h"
#include "content/level/LevelContent.h"
#include "engine/core/Assets.h"
#include "game/level/SO_Level.h"
#include "support/EngineFixture.h"

namespace fl::test {
namespace {

namespace fs = std::filesystem;

// One change to a copied file: the first `from` (or every one, with `all`) becomes
// `to`; an empty `from` writes `to` as the whole file; `remove` deletes the path.
struct Edit {
  // Path joined to the copy's root. It may also name a folder, as Remove("levels") does. The
  // helpers below fill this struct by position, so the order of these five fields has to match
  // their braces.
  std::string file;  // relative to the content folder
  // Matched as plain text, not as JSON, so spacing and quotes must be exactly those in the file.
  std::string from;
  // May be empty together with a non-empty `from`, which cuts the matched text out. The rescue
  // case that loses its arc works this way.
  std::string to;
  // The default lets Replace give just three values and still change a single place.
  bool all = false;
  // Apply looks at this before the other fields, so `from`, `to` and `all` have no effect when it
  // is set.
  bool remove = false;
};

// Changes the first match only, which decides the JSON path in the expected line: the first
// "maxHealth": 30 in units/steering.json belongs to enemyTank, so the fault is reported at
// $.enemyTank.maxHealth. An empty `from` would turn this into Write.
Edit Replace(std::string file, std::string from, std::string to) {
  return {std::move(file), std::move(from), std::move(to)};
}
// For a name that has to change wherever it occurs. Renaming only the first AllyTank.Remain would
// leave other uses of the old name in the file and give a different fault.
Edit ReplaceAll(std::string file, std::string from, std::string to) {
  return {std::move(file), std::move(from), std::move(to), true};
}
// Leaves `from` empty, which Apply takes as "replace the whole file". The file need not exist yet,
// so this also adds files such as levels/level_02b.json, but its folder must be there.
Edit Write(std::string file, std::string text) { return {std::move(file), "", std::move(text)}; }
// Works for a single file and for a folder with all it holds.
Edit Remove(std::string path) { return {std::move(path), "", "", false, true}; }

// One row of the table in EachFaultGivesItsLine: the edits are applied to a fresh copy, and the
// messages of one load are then compared with `lines`.
struct Fault {
  // Shown through SCOPED_TRACE when a check of this row fails, so it should tell the row apart
  // from the others.
  std::string label;
  // Applied in order to the same copy, so a later edit of a file sees the result of an earlier
  // one.
  std::vector<Edit> edits;
  std::vector<std::string> lines;  // "ROOT" stands for the copy's folder
};

// Returns the bytes unchanged, since binary mode does no newline translation. A file that cannot
// be opened gives an empty string and no error; in Apply the search for `from` then fails and
// reports it.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Builds the inside of a "cities" array with a distinct name for each entry and no trailing comma.
// Cities(2) gives {"name": "C0"}, {"name": "C1"}, and Cities(0) gives an empty string. The caller
// supplies the brackets.
std::string Cities(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += std::string(i ? ", " : "") + "{\"name\": \"C" + std::to_string(i) + "\"}";
  return out;
}

// Stops inside the open "zones" array: a user appends one zone object and then "]}" to close the
// array and the file. It keeps the name and unlockLevel that pattern_01.json has, so the replaced
// file brings in no duplicate name or unlock fault beside the zone fault under test.
const std::string kPatternHead = R"({"name": "outpost", "unlockLevel": 0, "zones": [)";

// Gives each test its own copy of the shipped content and points the asset database at it, so that
// files can be broken without touching the source tree. SetUp and TearDown are also called by hand
// between the rows of the fault table, so the pair has to stay repeatable on one fixture object.
class ValidateTest : public EngineFixture {
 protected:
  // The base fixture comes first, then the copy, and the switch of the content root last. The copy
  // is taken from whatever ContentRoot() returns at that moment, so the root must not still point
  // at an earlier copy when this runs again.
  void SetUp() override {
    EngineFixture::SetUp();
    // The process id keeps test processes running at the same time out of each other's folders.
    // Within one process the path stays the same, so each new copy replaces the one before.
    root = fs::temp_directory_path() / ("flagline_validate_" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left behind. A folder that does
    // not exist is no error for remove_all.
    fs::remove_all(root);
    fs::copy(AssetDatabase::ContentRoot(), root, fs::copy_options::recursive);
    // Only the definition files matter here; the builders' sources stay behind.
    for (const auto& e : fs::recursive_directory_iterator(root))
      if (e.is_regular_file() && e.path().extension() != ".json") fs::remove(e.path());
    // From here on ContentRoot() no longer names the source of the copy, so this has to stay after
    // fs::copy.
    AssetDatabase::SetContentRoot(root.string());
  }
  // Undoes SetUp in reverse order. The content root is changed before the folder goes, because a
  // following SetUp copies from ContentRoot() and would otherwise look for its source in the
  // folder deleted here.
  void TearDown() override {
    AssetDatabase::SetContentRoot("");
    fs::remove_all(root);
    EngineFixture::TearDown();
  }

  // Handles the three kinds of edit in a fixed order: remove, then whole file, then text
  // replacement. It returns void because gtest's ASSERT macros need that, and a failed ASSERT
  // leaves only this function, so the calling test carries on.
  void Apply(const Edit& e) {
    const fs::path p = root / e.file;
    if (e.remove) {
      // Deletes a file as well as a folder tree. A path that does not exist is silently accepted.
      fs::remove_all(p);
      return;
    }
    if (e.from.empty()) {
      // The temporary stream closes at the end of this statement, so the text is on disk before
      // any loader opens the file.
      std::ofstream(p, std::ios::binary) << e.to;
      return;
    }
    std::string text = ReadText(p);
    size_t at = text.find(e.from);
    // Catches an edit that no longer fits the shipped content, for example after a tuning value
    // was changed there. Without it the copy would stay unbroken and the row would fail only with
    // a puzzling list of messages.
    ASSERT_NE(at, std::string::npos) << e.file << " has no \"" << e.from << "\"";
    while (at != std::string::npos) {
      text.replace(at, e.from.size(), e.to);
      // The search resumes behind the inserted text, so a `to` that contains `from` is not matched
      // again. With AllyTank.Remain (15 characters) found at 40 and AllyTank.Stay (13) put in, it
      // goes on from 53. Without `all`, npos ends the loop after one round.
      at = e.all ? text.find(e.from, at + e.to.size()) : std::string::npos;
    }
    std::ofstream(p, std::ios::binary) << text;
  }

  // Turns the table's lines into what the loaders print for this copy. Each line is taken by
  // value, so the table keeps its ROOT marks. A line can hold more than one: "no world 7
  // (ROOT/worlds holds 3 ...)" comes after a path that starts with ROOT too.
  std::vector<std::string> Expected(const std::vector<std::string>& lines) const {
    std::vector<std::string> out;
    for (std::string line : lines) {
      for (size_t at = line.find("ROOT"); at != std::string::npos; at = line.find("ROOT", at))
        line.replace(at, 4, root.string());
      out.push_back(line);
    }
    return out;
  }

  // Set in SetUp, so it has no value while the fixture is being constructed. Tests use it to reach
  // files in the copy directly.
  fs::path root;
};

// The counterpart to the fault table: if the unbroken copy already gave a message, it would turn
// up in the rows below as well.
TEST_F(ValidateTest, TheShippedContentIsClean) {
  AssetErrors errors;
  const std::string summary = content::LoadAndCheckContent(&errors);
  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(errors.messages.empty()) << errors.messages.front();
  // Counted from the folder instead of written as a number, so a new level file needs no change
  // here.
  const size_t levelFiles = AssetDatabase::ListJsonFiles((root / "levels").string()).size();
  // rfind with start position 0 can match only at the beginning, so this asks whether the summary
  // starts with the copy's path and the "no problems" text.
  EXPECT_EQ(summary.rfind(root.string() + ": no problems in ", 0), 0u) << summary;
  EXPECT_NE(summary.find(std::to_string(levelFiles) + " levels"), std::string::npos) << summary;
  // Besides being counted in the summary, each level file must have ended up in the loaded list.
  EXPECT_EQ(content::LoadedLevels().size(), levelFiles);
}

// Runs the table row by row, each on a fresh copy. The comparison is exact, so a row must list
// every line its edits cause, in the order they are reported, which need not be the order of the
// edits: the confetti row edits the lifetime first but expects the colour line first. Numbers in
// the texts describe the shipped content (3 worlds, 14 patterns, 24 levels, 6 stories), so adding
// to those folders means changing rows here.
TEST_F(ValidateTest, EachFaultGivesItsLine) {
  // Indices count from 0 while file names count from 1: level_07.json is level 6, hence
  // "storyLevel": 6 in its line. Values sit just past a rule where they can: 5 starter coins
  // against a barracks price of 6, or kMaxCities + 1 = 101 cities. Some rows need an extra edit to
  // keep other faults away: removing five of the six stories would also break the hint that starts
  // story 4, so that hint is pointed at story 0, the one left.
  const std::vector<Fault> faults = {
      {"a world index outside the list",
       {Replace("levels/level_01.json", R"("levelWorld": 0)", R"("levelWorld": 7)")},
       {"ROOT/levels/level_01.json: $.levelWorld: no world 7 (ROOT/worlds holds 3, numbered from 0)"}},
      {"a negative world index",
       {Replace("levels/level_01.json", R"("levelWorld": 0)", R"("levelWorld": -1)")},
       {"ROOT/levels/level_01.json: $.levelWorld: must be in [0, 2147483647], found -1"}},
      {"a fixed pattern outside the list",
       {Replace("levels/level_06.json", R"("pattern": 5)", R"("pattern": 99)")},
       {"ROOT/levels/level_06.json: $.cities[1].pattern: no pattern 99 (ROOT/patterns holds 14, numbered from 0; -1 "
        "picks one by level)"}},
      {"a pattern below -1",
       {Replace("levels/level_01.json", R"("pattern": 0)", R"("pattern": -2)")},
       {"ROOT/levels/level_01.json: $.cities[0].pattern: must be in [-1, 2147483647], found -2"}},
      {"two levels of one name (the list kept a pointer to the replaced one)",
       {Write("levels/level_02b.json", ReadText(fs::path(FLAGLINE_SOURCE_DIR) / "content/levels/level_02.json"))},
       {"ROOT/levels/level_02b.json: $.name: duplicate name \"Level02\": already loaded from "
        "ROOT/levels/level_02.json"}},
      {"two levels of one id",
       {Replace("levels/level_02.json", R"("levelId": 2)", R"("levelId": 1)")},
       {"ROOT/levels/level_02.json: $.levelId: duplicate id 1: already used by ROOT/levels/level_01.json"}},
      {"a level without cities",
       {Write("levels/level_01.json", R"({"name": "Level01", "levelId": 1, "levelName": "A", "cities": []})")},
       {"ROOT/levels/level_01.json: $.cities: a level needs at least one city"}},
      {"more cities than a row holds",
       {Write("levels/level_01.json", R"({"name": "Level01", "levelId": 1, "levelName": "A", "cities": [)" +
                                          Cities(SO_Level::kMaxCities + 1) + "]}")},
       {"ROOT/levels/level_01.json: $.cities: a level holds at most 100 cities, found 101"}},
      {"no level files", {Remove("levels")}, {"ROOT/levels: no definition files"}},
      {"a file that is not JSON",
       {Write("levels/level_03.json", "{\"name\": \"Level03\",\n")},
       {"ROOT/levels/level_03.json: invalid JSON at line 2, column 1: syntax error while parsing object key - "
        "unexpected end of input; expected string literal"}},
      {"an unknown tile template",
       {Replace("worlds/world_01_green.json", "tile_green_right_0", "tile_green_right_9")},
       {"ROOT/worlds/world_01_green.json: $.RightPathTemplate[0]: unknown template \"tile_green_right_9\""}},
      {"a world without left tiles",
       {Write("worlds/world_01_green.json",
              R"({"name": "Green Fields", "RightPathTemplate": ["tile_green_right_0"], "LeftPathTemplate": []})")},
       {"ROOT/worlds/world_01_green.json: $.LeftPathTemplate: a world needs at least one tile template here"}},
      {"a pattern without zones",
       {Write("patterns/pattern_03.json", R"({"name": "armoured_gate", "unlockLevel": 1, "zones": []})")},
       {"ROOT/patterns/pattern_03.json: $.zones: a pattern needs at least one zone"}},
      {"two patterns of one name",
       {Replace("patterns/pattern_02.json", R"("name": "picket_line")", R"("name": "outpost")")},
       {"ROOT/patterns/pattern_02.json: $.name: duplicate name \"outpost\": already loaded from "
        "ROOT/patterns/pattern_01.json"}},
      {"no pattern open at the first level",
       {Replace("patterns/pattern_01.json", R"("unlockLevel": 0)", R"("unlockLevel": 2)"),
        Replace("patterns/pattern_02.json", R"("unlockLevel": 0)", R"("unlockLevel": 3)")},
       {"ROOT/patterns/pattern_03.json: $.unlockLevel: no pattern is unlocked at level 0 (the lowest unlockLevel is "
        "this one's 1)"}},
      {"a zone far off the tile (the tile could never be won)",
       {Write("patterns/pattern_01.json", kPatternHead + R"({"type": "Tank", "position": [1e38, 0, 4]}]})")},
       {"ROOT/patterns/pattern_01.json: $.zones[0].position: x must be in [-50, 50], found 1e+38"}},
      {"a stand that is not a point",
       {Write("patterns/pattern_01.json",
              kPatternHead + R"({"type": "FootSoldier", "position": [0, 0, 4], "stands": [[1, "a", 3]]}]})")},
       {"ROOT/patterns/pattern_01.json: $.zones[0].stands[0]: expected [x, y, z], found an array holding a "
        "non-number"}},
      {"a soldier zone without stands",
       {Write("patterns/pattern_01.json",
              kPatternHead + R"({"type": "FootSoldier", "position": [0, 0, 4], "stands": []}]})")},
       {"ROOT/patterns/pattern_01.json: $.zones[0].stands: a soldier zone needs at least one stand position"}},
      {"a zone marker of no size",
       {Write("patterns/pattern_01.json", kPatternHead + R"({"type": "Tank", "position": [0, 0, 4], "radius": 0}]})")},
       {"ROOT/patterns/pattern_01.json: $.zones[0].radius: must be in [0.5, 15], found 0"}},
      {"an unknown unit kind",
       {Write("patterns/pattern_01.json", kPatternHead + R"({"type": "Tnak", "position": [0, 0, 4]}]})")},
       {"ROOT/patterns/pattern_01.json: $.zones[0].type: unknown value \"Tnak\" (expected one of: FootSoldier, "
        "Tank, BigSoldier)"}},
      {"a level naming a unit template that does not exist",
       {Replace("levels/level_04.json", R"("Tank": "steer_enemy_tank")", R"("Tank": "steer_enemy_tnak")"),
        Replace("levels/level_04.json", R"(["steer_ally_tank"])", R"(["steer_ally_tank", "nope"])")},
       {"ROOT/levels/level_04.json: $.unitTemplates.enemies.Tank: no unit template \"steer_enemy_tnak\"",
        "ROOT/levels/level_04.json: $.unitTemplates.tanks[1]: no unit template \"nope\""}},
      {"a level with an empty tank choice",
       {Replace("levels/level_04.json", R"(["steer_ally_tank"])", "[]")},
       {"ROOT/levels/level_04.json: $.unitTemplates.tanks: name at least one tank template, or leave it out"}},
      {"a direct-steering soldier firing a tank shell",
       {Replace("units/steering.json", R"("bullet": "steer_enemy_bullet")", R"("bullet": "steer_enemy_shell")")},
       {"ROOT/units/steering.json: $.enemySoldier.bullet: \"steer_enemy_shell\" is not an enemy bullet"}},
      {"a soldier whose longest wait is below its shortest",
       {Replace("units/steering.json", R"("shootingWaitTimeMax": 0.6)", R"("shootingWaitTimeMax": 0.4)")},
       {"ROOT/units/steering.json: $.enemySoldier.shootingWaitTimeMax: must not be below shootingWaitTimeMin"}},
      {"a direct-steering unit without hit points",
       {Replace("units/steering.json", R"("maxHealth": 30)", R"("maxHealth": 0)")},
       {"ROOT/units/steering.json: $.enemyTank.maxHealth: must be positive, found 0"}},
      {"a confetti lifetime range upside down, and a colour that is not one",
       {Replace("effects/presentation.json", R"("lifetime": [1.0, 1.8])", R"("lifetime": [1.8, 1.0])"),
        Replace("effects/presentation.json", R"("#FFD23F", "#3BCEAC")", R"("gold", "#3BCEAC")")},
       {"ROOT/effects/presentation.json: $.celebration.colours[1]: expected \"#RRGGBB\", found \"gold\"",
        "ROOT/effects/presentation.json: $.celebration.lifetime: expected [low, high] with 0 < low <= high"}},
      {"an unknown AI action",
       {Replace("ai/ally_soldier.json", R"("IdleAction")", R"("IdelAction")")},
       {"ROOT/ai/ally_soldier.json: $.states[1].stateEnterActions[0]: unknown action \"IdelAction\""}},
      {"a unit's sentinel state missing",
       {ReplaceAll("ai/ally_tank.json", "AllyTank.Remain", "AllyTank.Stay")},
       {"ROOT/ai: no state AllyTank.Remain (a unit template runs it)"}},
      {"an AI state defined in two files",
       {Write("ai/zz_extra.json", R"({"remainInState": "AllyTank.Remain", "states": [{"name": "AllyTank.Remain"}]})")},
       {"ROOT/ai/zz_extra.json: $.states[0].name: duplicate name \"AllyTank.Remain\": already loaded from "
        "ROOT/ai/ally_tank.json"}},
      {"a sound the game plays missing",
       {Replace("audio/sounds.json", R"("name": "win")", R"("name": "winn")")},
       {"ROOT/audio/sounds.json: $.sounds: no sound named \"win\" (the game plays it)"}},
      {"a music track the game plays missing",
       {Replace("audio/music.json", R"("soundName": "Fight")", R"("soundName": "Fihgt")")},
       {"ROOT/audio/music.json: $.music: no track named \"Fight\" (the game plays it)"}},
      {"an empty sound list",
       {Write("audio/sounds.json", R"({"sounds": []})")},
       {"ROOT/audio/sounds.json: $.sounds: the list is empty: the game plays its effects from here"}},
      {"two billion bars (overflowed while the song's length was worked out)",
       {Replace("audio/music.json", R"("bars": 4)", R"("bars": 2000000000)")},
       {"ROOT/audio/music.json: $.music[0].song.bars: must be in [0, 4096], found 2000000000"}},
      {"two billion beats a bar",
       {Replace("audio/music.json", R"("beatsPerBar": 4)", R"("beatsPerBar": 2000000000)")},
       {"ROOT/audio/music.json: $.music[0].song.beatsPerBar: must be in [1, 64], found 2000000000"}},
      {"an hour's release (stalled start-up rendering its tails)",
       {Replace("audio/music.json", R"("release": 0.05)", R"("release": 3600)")},
       {"ROOT/audio/music.json: $.music[0].song.tracks[0].release: must be in [0, 5], found 3600"}},
      {"a story without sentences",
       {Write("stories/story_02_field_hospital.json",
              R"({"name": "Field Hospital", "storyLevel": 1, "storySequence": []})")},
       {"ROOT/stories/story_02_field_hospital.json: $.storySequence: a story needs at least one sentence"}},
      {"a sentence that is not text and an empty one",
       {Write("stories/story_02_field_hospital.json",
              R"({"name": "Field Hospital", "storyLevel": 1, "storySequence": ["Fine.", 5, ""]})")},
       {"ROOT/stories/story_02_field_hospital.json: $.storySequence[1]: expected a string",
        "ROOT/stories/story_02_field_hospital.json: $.storySequence[2]: a sentence may not be empty"}},
      {"a story level below -1",
       {Replace("stories/story_03_armory.json", R"("storyLevel": 2)", R"("storyLevel": -2)")},
       {"ROOT/stories/story_03_armory.json: $.storyLevel: must be in [-1, 9999], found -2"}},
      {"a hint starting a story that is not there",
       {Replace("tutorial/guidance.json", R"("story": 4)", R"("story": 9)")},
       {"ROOT/tutorial/guidance.json: $.revealHints[1].story: no story 9 (ROOT/stories holds 6, numbered from 0)"}},
      {"a story for a level the campaign does not have (and so none for the snow world)",
       {Replace("stories/story_05_frost_reach.json", R"("storyLevel": 6)", R"("storyLevel": 40)")},
       {"ROOT/stories/story_05_frost_reach.json: $.storyLevel: no level 40 (ROOT/levels holds 24, numbered from 0; -1 "
        "for none)",
        "ROOT/levels/level_07.json: $.levelWorld: the first level of world 2 \"Frost Reach\" has no story (give one "
        "in ROOT/stories \"storyLevel\": 6)"}},
      {"a world's story on its second level, not its first",
       {Replace("stories/story_05_frost_reach.json", R"("storyLevel": 6)", R"("storyLevel": 7)")},
       {"ROOT/levels/level_07.json: $.levelWorld: the first level of world 2 \"Frost Reach\" has no story (give one "
        "in ROOT/stories \"storyLevel\": 6)"}},
      {"starter coins short of the barracks",
       {Replace("economy/prices.json", R"("starterCoins": 8)", R"("starterCoins": 5)")},
       {"ROOT/economy/prices.json: $.starterCoins: 5 coins do not buy the barracks (unlockBoxes.barracks asks 6): a "
        "level would start without soldiers"}},
      {"a safety net that looks at the level never, waits below nothing and plays a sound the game lacks",
       {Replace("economy/rescue.json", R"("checkInterval": 0.5)", R"("checkInterval": 0)"),
        Replace("economy/rescue.json", R"("stuckSeconds": 6.0)", R"("stuckSeconds": -6)"),
        Replace("economy/rescue.json", R"("sound": "Whoosh")", R"("sound": "Wosh")")},
       {"ROOT/economy/rescue.json: $.stuckSeconds: must not be negative, found -6",
        "ROOT/economy/rescue.json: $.checkInterval: must be positive, found 0",
        "ROOT/economy/rescue.json: $.sound: unknown sound effect \"Wosh\" (\"\" for none)"}},
      {"a safety net that looks less often than it waits, with its arc lost",
       {Replace("economy/rescue.json", R"("checkInterval": 0.5)", R"("checkInterval": 9)"),
        Replace("economy/rescue.json",
                R"("arc": {"centre": [0.0, 0.0, 3.5], )"
                R"("spacing": 0.9, "height": 0.4, "bend": 0.04},)",
                "")},
       {"ROOT/economy/rescue.json: $.checkInterval: must not exceed stuckSeconds (the wait would be a look longer "
        "than tuned)",
        "ROOT/economy/rescue.json: $.arc: missing required key"}},
      {"a safety net whose arc is flat-spaced and whose notice is a paragraph",
       {Replace("economy/rescue.json", R"("spacing": 0.9)", R"("spacing": 0)"),
        Replace("economy/rescue.json", R"("notice": "Supplies dropped: unlock the barracks")",
                R"("notice": "Supplies dropped: walk over the coins, pick them up, )"
                R"(then carry them to the barracks box and stand there")")},
       {"ROOT/economy/rescue.json: $.arc.spacing: must be positive, found 0",
        "ROOT/economy/rescue.json: $.notice: longer than one HUD line (80 characters)"}},
      {"a safety net file that is missing",
       {Remove("economy/rescue.json")},
       {"ROOT/economy/rescue.json: file not found"}},
      {"an enemy health scale out of range",
       {Replace("levels/level_10.json", R"("enemyHealthScale": 1.15)", R"("enemyHealthScale": 9)"),
        Replace("levels/level_11.json", R"("enemyHealthScale": 1.17)", R"("enemyHealthScale": 0)")},
       {"ROOT/levels/level_10.json: $.enemyHealthScale: must be in [0.25, 4], found 9",
        "ROOT/levels/level_11.json: $.enemyHealthScale: must be in [0.25, 4], found 0"}},
      {"a sky with a colour that is none and a haze too thick to see through",
       {Replace("worlds/world_03_snow.json", R"("#8DA6C2")", R"("blue")"),
        Replace("worlds/world_03_snow.json", R"("hazeDensity": 0.011)", R"("hazeDensity": 2)")},
       {"ROOT/worlds/world_03_snow.json: $.sky.zenith: expected a colour (\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, "
        "a)]), "
        "found \"blue\"",
        "ROOT/worlds/world_03_snow.json: $.sky.hazeDensity: must be in [0, 0.05], found 2"}},
      {"a hint on a building the base does not have",
       {Replace("tutorial/guidance.json", R"("building": "Armory")", R"("building": "Armoury")")},
       {"ROOT/tutorial/guidance.json: $.revealHints[2].building: unknown value \"Armoury\" (expected one of: "
        "BarracksLot, TankFactory, Armory, GunBuilding)"}},
      {"the barracks story missing (the walk to the barracks names it by number)",
       {Remove("stories/story_01_barracks.json"), Remove("stories/story_02_field_hospital.json"),
        Remove("stories/story_03_armory.json"), Remove("stories/story_04_reinforcements.json"),
        Remove("stories/story_05_frost_reach.json"),
        Replace("tutorial/guidance.json", R"("story": 4)", R"("story": 0)")},
       {"ROOT/stories: no story 1 (the first level's walk to the barracks starts it; the folder holds 1, numbered "
        "from 0 in file-name order)",
        "ROOT/levels/level_03.json: $.levelWorld: the first level of world 1 \"Dust Plains\" has no story (give one "
        "in ROOT/stories \"storyLevel\": 2)",
        "ROOT/levels/level_07.json: $.levelWorld: the first level of world 2 \"Frost Reach\" has no story (give one "
        "in ROOT/stories \"storyLevel\": 6)"}},
  };
  // Carries on after a failing row, as the comparison is an EXPECT, so one run shows all rows that
  // are off.
  for (const Fault& f : faults) {
    // Lasts until the end of the loop body, so failures inside Apply carry the label as well.
    SCOPED_TRACE(f.label);
    // The first round drops the copy gtest's own SetUp made, later rounds the copy the previous
    // row broke. Each TearDown here is followed by a SetUp, so the one gtest runs after the test
    // finds a live fixture.
    TearDown();
    SetUp();
    for (const Edit& e : f.edits) Apply(e);
    // A new collector for each row; a shared one would carry the messages of earlier rows into
    // this comparison.
    AssetErrors errors;
    content::LoadAndCheckContent(&errors);
    // Compares the whole list, so a missing, extra or reordered line fails the row.
    EXPECT_EQ(errors.messages, Expected(f.lines));
  }
}

// Breaks six files at once, in loaders and in cross-file checks, and expects six lines. An early
// stop at any of them would shorten the list.
TEST_F(ValidateTest, EveryProblemIsReportedNotOnlyTheFirst) {
  Apply(Replace("worlds/world_01_green.json", "tile_green_right_0", "tile_green_right_9"));
  // Applied second but expected fifth, after the pattern fault of level_06.json: the order of the
  // lines follows the checks, not the edits or the file names.
  Apply(Replace("levels/level_02.json", R"("levelId": 2)", R"("levelId": 1)"));
  Apply(Replace("levels/level_06.json", R"("pattern": 5)", R"("pattern": 99)"));
  Apply(Replace("ai/ally_soldier.json", R"("IdleAction")", R"("IdelAction")"));
  // Two billion still fits a 32-bit int, whose maximum is 2147483647, so this tests the limit of
  // 4096 bars and not number parsing.
  Apply(Replace("audio/music.json", R"("bars": 4)", R"("bars": 2000000000)"));
  Apply(Replace("audio/sounds.json", R"("name": "win")", R"("name": "winn")"));
  AssetErrors errors;
  content::LoadAndCheckContent(&errors);
  // Loaders in order (worlds, AI, sounds), then the checks across files. The world
  // check is left out: a world file lost, the indices would point at the wrong world.
  EXPECT_EQ(errors.messages,
            Expected({
                "ROOT/worlds/world_01_green.json: $.RightPathTemplate[0]: unknown template \"tile_green_right_9\"",
                "ROOT/ai/ally_soldier.json: $.states[1].stateEnterActions[0]: unknown action \"IdelAction\"",
                "ROOT/audio/music.json: $.music[0].song.bars: must be in [0, 4096], found 2000000000",
                "ROOT/levels/level_06.json: $.cities[1].pattern: no pattern 99 (ROOT/patterns holds 14, numbered "
                "from 0; -1 picks one by level)",
                "ROOT/levels/level_02.json: $.levelId: duplicate id 1: already used by ROOT/levels/level_01.json",
                "ROOT/audio/sounds.json: $.sounds: no sound named \"win\" (the game plays it)",
            }));
}

// Puts the same broken copy through both entry points, the content check and the start-up's
// RegisterAll, and compares their messages, so the two cannot drift apart unnoticed.
TEST_F(ValidateTest, TheGameRefusesBadContentWithTheSameLines) {
  // The added file repeats the levelId of level_02.json as well as its name, yet it counts for one
  // line only: the duplicate name is what gets reported.
  Apply(Write("levels/level_02b.json", ReadText(root / "levels/level_02.json")));
  Apply(Replace("levels/level_01.json", R"("levelWorld": 0)", R"("levelWorld": 7)"));
  AssetErrors checked;
  content::LoadAndCheckContent(&checked);
  // Two edits, two lines. Without this check the comparison at the end would also pass if both
  // lists were empty.
  ASSERT_EQ(checked.messages.size(), 2u);
  // A collector of its own, so the start-up's messages are not appended to those of the check.
  AssetErrors atStart;
  EXPECT_FALSE(content::RegisterAll(&atStart));
  EXPECT_EQ(atStart.messages, checked.messages);
}

// Loads a broken copy, repairs it and loads again, to show that the failed load leaves nothing
// behind that makes the second one fail, such as a name still counted as taken.
TEST_F(ValidateTest, ARepairedCopyLoadsAgainInTheSameProcess) {
  Apply(Write("levels/level_02b.json", ReadText(root / "levels/level_02.json")));
  AssetErrors first;
  content::LoadAndCheckContent(&first);
  ASSERT_EQ(first.messages.size(), 1u);
  // Index 1 is the level from level_02.json, as the list counts from 0. The pointer is taken
  // before the second load on purpose, and at() throws if the first load left fewer than two
  // levels.
  const SO_Level* kept = content::LoadedLevels().at(1);
  // Removing the added file is the whole repair; the duplicate name was the only fault.
  fs::remove(root / "levels/level_02b.json");
  AssetErrors second;
  EXPECT_TRUE(content::RegisterAll(&second)) << (second.ok() ? "" : second.first());
  // Reads through the pointer from the first load after the second has finished, so replaced
  // levels have to stay alive for code that still holds them.
  EXPECT_EQ(kept->name, "Level02") << "a level of the earlier load is still readable";
}

}  // namespace
}  // namespace fl::test
