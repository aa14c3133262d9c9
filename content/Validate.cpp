/*
 * Loads the game's content and cross-checks it, driven by two tables: loaders that fill shared
 * registries and lists, and checks that read those back. LoadAndCheckContent walks the loaders in
 * table order and treats one as failed when the error list grew during its call. It then runs the
 * checks whose named loaders did not fail, so the loader names are the keys that join the two
 * tables. Problems travel as messages in the one AssetErrors passed through, and the summary line
 * is pieced together from the loaders that can count their results.
 */
#include "content/Validate.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "content/Content.h"
#include "content/art/FieldView.h"
#include "content/art/Sprites.h"
#include "content/buildings/StrikeSitesData.h"
#include "content/economy/BaseTuning.h"
#include "content/economy/RescueTuning.h"
#include "content/meta/MetaContent.h"
#include "content/services/ServiceScreens.h"
#include "content/art/Props.h"
#include "content/art/Sprites.h"
#include "content/level/LevelContent.h"
#include "content/level/TileTemplates.h"
#include "content/meta/Guidance.h"
#include "content/meta/StoryContent.h"
#include "content/presentation/CameraTuning.h"
#include "content/units/UnitTemplates.h"
#include "engine/core/Prefab.h"
#include "game/level/SO_Level.h"
#include "game/level/SO_World.h"
#include "game/presentation/SoundLibrary.h"
#include "game/presentation/SoundNames.h"
#include "game/units/ai/AIAssets.h"
#include "game/units/ai/AIState.h"

namespace fl::content {

namespace {

// Only exactly one takes the singular: 0 gives "0 levels", 1 gives "1 level".
std::string Counted(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The AI every unit template starts in, and the sentinel its transitions stay by.
constexpr const char* kUnitAIPrefixes[] = {"AllySoldier", "AllyTank", "EnemySoldier", "EnemyBigSoldier", "EnemyTank"};

// Looks up ten names, five prefixes with two endings each, such as "AllyTank.Start" and
// "AllyTank.Remain", and gives up at the first that is not registered. LoadAI walks the same names
// to report each absent one.
bool HasEveryUnitAI() {
  for (const char* prefix : kUnitAIPrefixes)
    for (const char* part : {".Start", ".Remain"})
      if (!AssetDatabase::Find<AIState>(std::string(prefix) + part)) return false;
  return true;
}

// Retires the AI states already registered before reading the files, then looks up the names the
// unit templates depend on. Each absent name adds its own message, which also marks the "AI
// states" loader as failed.
void LoadAI(AssetErrors* errors) {
  AssetDatabase::Retire<AIState>();
  LoadAIStates(errors);
  const std::string folder = AssetDatabase::ContentRoot() + "/ai";
  for (const char* prefix : kUnitAIPrefixes)
    for (const char* part : {".Start", ".Remain"})
      if (!AssetDatabase::Find<AIState>(std::string(prefix) + part))
        errors->messages.push_back(folder + ": no state " + prefix + part + " (a unit template runs it)");
}

// A loader that stops at its first problem, as one entry of the table.
template <bool (*Load)(std::string*)>
void FirstErrorOf(AssetErrors* errors) {
  // The loader is a template argument, so each instance is a plain function of the shape the table
  // stores. It adds at most one message, and the text counts only when Load returns false.
  std::string error;
  if (!Load(&error)) errors->messages.push_back(error);
}

// The unit templates join the AI states to the units; without every state there is nothing to join.
void RegisterUnits(AssetErrors* errors) {
  // Leaves without a message, because LoadAI ran earlier in the table and has named each absent
  // state. The "unit templates" loader then counts as clean, so a check that reads templates must
  // name "AI states" among its needs too.
  if (!HasEveryUnitAI()) return;
  std::string error;
  if (!RegisterUnitTemplates(&error)) errors->messages.push_back(error);
}

// A level's world must name an entry of content/worlds.
void CheckLevelWorlds(AssetErrors* errors) {
  // Valid numbers run from 0 to the count less one: with 2 worlds, 0 and 1 pass while 2 and -1 are
  // reported. The level and file lists run in step, so files[i] is the file blamed for levels[i].
  const size_t worlds = Worlds().size();
  const std::vector<const SO_Level*>& levels = LoadedLevels();
  const std::vector<std::string>& files = LoadedLevelFiles();
  for (size_t i = 0; i < levels.size(); ++i) {
    const int world = levels[i]->levelWorld;
    if (world >= 0 && static_cast<size_t>(world) < worlds) continue;
    // The reader wraps an empty JSON value because nothing is read here: it only lends its Fail,
    // which puts file and JSON path in front of the message as the loaders do.
    AssetReader(JsonValue(), files[i], "$", errors)
        .Fail("levelWorld", "no world " + std::to_string(world) + " (" + AssetDatabase::ContentRoot() +
                                "/worlds holds " + std::to_string(worlds) + ", numbered from 0)");
  }
}

// A city's fixed pattern must name an entry of content/patterns.
void CheckCityPatterns(AssetErrors* errors) {
  const size_t patterns = EnemyPatternTemplates().size();
  const std::vector<const SO_Level*>& levels = LoadedLevels();
  const std::vector<std::string>& files = LoadedLevelFiles();
  for (size_t i = 0; i < levels.size(); ++i) {
    const std::vector<CitiesClass>& cities = levels[i]->cities;
    for (size_t c = 0; c < cities.size(); ++c) {
      const int pattern = cities[c].pattern;
      // With 6 patterns, -1 and 0 to 5 pass, while 6 and -2 are reported. The sign is tested
      // before the cast because a negative number would turn into a huge unsigned one.
      if (pattern == -1 || (pattern >= 0 && static_cast<size_t>(pattern) < patterns)) continue;
      // The path holds the city's index and Fail adds the key, so the second city's problem reads
      // "$.cities[1].pattern".
      AssetReader(JsonValue(), files[i], "$.cities[" + std::to_string(c) + "]", errors)
          .Fail("pattern", "no pattern " + std::to_string(pattern) + " (" + AssetDatabase::ContentRoot() +
                               "/patterns holds " + std::to_string(patterns) +
                               ", numbered from 0; -1 picks one by level)");
    }
  }
}

// A level's own choice of unit templates must name registered templates.
void CheckLevelUnitTemplates(AssetErrors* errors) {
  // The position in enemyTemplates decides the type, so this order must match the order in which
  // the level's list is filled. The names serve as the key in the message.
  static constexpr const char* kTypes[] = {"FootSoldier", "Tank", "BigSoldier"};
  const std::vector<const SO_Level*>& levels = LoadedLevels();
  const std::vector<std::string>& files = LoadedLevelFiles();
  for (size_t i = 0; i < levels.size(); ++i) {
    const std::vector<std::string>& enemies = levels[i]->enemyTemplates;
    // An empty entry means the level makes no choice for that type and is skipped. The bound on
    // kTypes keeps a longer list from indexing past the three labels.
    for (size_t t = 0; t < enemies.size() && t < std::size(kTypes); ++t)
      if (!enemies[t].empty() && !PrefabRegistry::Find(enemies[t]))
        AssetReader(JsonValue(), files[i], "$.unitTemplates.enemies", errors)
            .Fail(kTypes[t], "no unit template " + Quoted(enemies[t]));
    const std::vector<std::string>& tanks = levels[i]->tankTemplates;
    // Unlike the enemies, an empty name is not skipped here: each tank entry is looked up. The
    // index is already part of the path, so Fail gets no key.
    for (size_t t = 0; t < tanks.size(); ++t)
      if (!PrefabRegistry::Find(tanks[t]))
        AssetReader(JsonValue(), files[i], "$.unitTemplates.tanks[" + std::to_string(t) + "]", errors)
            .Fail("no unit template " + Quoted(tanks[t]));
  }
}

// Level ids name levels in analytics and saves: two levels may not share one.
void CheckLevelIds(AssetErrors* errors) {
  std::unordered_map<int, std::string> seen;  // id -> file
  const std::vector<const SO_Level*>& levels = LoadedLevels();
  const std::vector<std::string>& files = LoadedLevelFiles();
  for (size_t i = 0; i < levels.size(); ++i) {
    // emplace leaves an existing entry alone, so the first file with an id stays its owner. If
    // three files share id 4, the second and the third are each reported against the first.
    auto [it, fresh] = seen.emplace(levels[i]->levelId, files[i]);
    if (!fresh)
      AssetReader(JsonValue(), files[i], "$", errors)
          .Fail("levelId", "duplicate id " + std::to_string(levels[i]->levelId) + ": already used by " + it->second);
  }
}

// A city without a fixed pattern picks one unlocked at the level played, so one
// pattern must be open from the first level.
void CheckOpeningPattern(AssetErrors* errors) {
  const std::vector<PatternInfo>& infos = PatternInfos();
  // Without this return, min_element would give the end iterator for an empty list and the lines
  // below would dereference it.
  if (infos.empty()) return;
  auto lowest = std::min_element(infos.begin(), infos.end(), [](const PatternInfo& a, const PatternInfo& b) {
    return a.unlockLevel < b.unlockLevel;
  });
  // With unlock levels 3, 1 and 4 the lowest is 1, so the message goes to that pattern's file.
  // When several share the lowest level, the first in the list is blamed.
  if (lowest->unlockLevel == 0) return;
  AssetReader(JsonValue(), lowest->file, "$", errors)
      .Fail("unlockLevel", "no pattern is unlocked at level 0 (the lowest unlockLevel is this one's " +
                               std::to_string(lowest->unlockLevel) + ")");
}

// Every name the game plays by needs its entry, or the sound stays silent. A file
// that could not be read at all has said so already.
void CheckSoundNames(AssetErrors* errors) {
  const std::string folder = AssetDatabase::ContentRoot() + "/audio";
  // The sets hold views of the names inside the sound library, so the library must not be reloaded
  // while they are in use.
  std::set<std::string_view> effects;
  for (const Sounds& s : ContentSounds().effects()) effects.insert(s.name);
  std::set<std::string_view> music;
  for (const BackgroundSound& b : ContentSounds().music()) music.insert(b.soundName);
  // Effects and music are judged separately: an empty set skips its own lookups only, so an unread
  // music file does not hide an absent effect.
  for (std::string_view name : sound::kEffectNames)
    if (!effects.empty() && !effects.count(name))
      errors->messages.push_back(folder + "/sounds.json: $.sounds: no sound named " + Quoted(name) +
                                 " (the game plays it)");
  for (std::string_view name : sound::kMusicNames)
    if (!music.empty() && !music.count(name))
      errors->messages.push_back(folder + "/music.json: $.music: no track named " + Quoted(name) +
                                 " (the game plays it)");
}

// The first level's walk to the barracks starts a story by its number.
void CheckNumberedStories(AssetErrors* errors) {
  // Numbers start at 0, so the count must be greater than the number itself: story 2 needs at
  // least three stories.
  if (Stories().size() > static_cast<size_t>(kBarracksStory)) return;
  errors->messages.push_back(AssetDatabase::ContentRoot() + "/stories: no story " + std::to_string(kBarracksStory) +
                             " (the first level's walk to the barracks starts it; the folder holds " +
                             std::to_string(Stories().size()) + ", numbered from 0 in file-name order)");
}

// A story shows when the level of its storyLevel starts, so it must name a level;
// and each world's first level opens with a story that introduces the world.
void CheckLevelStories(AssetErrors* errors) {
  const std::vector<const SO_Level*>& levels = LoadedLevels();
  const std::vector<std::string>& files = LoadedLevelFiles();
  const std::vector<StoryClass>& stories = Stories();
  const std::vector<std::string>& storyFiles = StoryFiles();
  // Collects the level numbers that stories claim; the second loop asks it whether a world's first
  // level has one.
  std::set<int> told;
  for (size_t i = 0; i < stories.size(); ++i) {
    const int level = stories[i].storyLevel;
    if (level == -1) continue;
    told.insert(level);
    // Negative numbers other than -1 are caught here as well, since the cast turns them into
    // values far above the level count.
    if (static_cast<size_t>(level) < levels.size()) continue;
    AssetReader(JsonValue(), storyFiles[i], "$", errors)
        .Fail("storyLevel", "no level " + std::to_string(level) + " (" + AssetDatabase::ContentRoot() +
                                "/levels holds " + std::to_string(levels.size()) + ", numbered from 0; -1 for none)");
  }
  std::set<int> seenWorlds;
  for (size_t i = 0; i < levels.size(); ++i) {
    const int world = levels[i]->levelWorld;
    // The insert has to come first in this condition: it marks the world as seen even when its
    // level has a story. For levels in worlds 0, 0, 1 only levels 0 and 2 are examined, because
    // the second insert of 0 reports false.
    if (!seenWorlds.insert(world).second || told.count(static_cast<int>(i))) continue;
    const size_t w = static_cast<size_t>(world);
    // The world number may be out of range here, since CheckLevelWorlds reports but does not
    // correct it. The bound keeps it from indexing Worlds(), and the message then goes without a
    // name.
    const std::string worldName = w < Worlds().size() ? " \"" + Worlds()[w]->name + "\"" : "";
    AssetReader(JsonValue(), files[i], "$", errors)
        .Fail("levelWorld", "the first level of world " + std::to_string(world) + worldName +
                                " has no story (give one in " + AssetDatabase::ContentRoot() +
                                "/stories \"storyLevel\": " + std::to_string(i) + ")");
  }
}

// Every level starts with a fresh base: the starter coins must buy the barracks,
// or a level would start with no way to raise soldiers (enemy kills pay the rest).
void CheckStarterCoins(AssetErrors* errors) {
  const Prices& price = Price();
  // Having exactly the price is enough: 50 coins pass against a barracks price of 50, 49 do not.
  if (price.starterCoins >= price.barracks) return;
  AssetReader(JsonValue(), AssetDatabase::ContentRoot() + "/economy/prices.json", "$", errors)
      .Fail("starterCoins", std::to_string(price.starterCoins) +
                                " coins do not buy the barracks (unlockBoxes.barracks asks " +
                                std::to_string(price.barracks) + "): a level would start without soldiers");
}

// A hint that starts a story names it by its number.
void CheckGuidanceStories(AssetErrors* errors) {
  const std::vector<RevealHint>& hints = LoadedGuidance().revealHints;
  const std::string file = AssetDatabase::ContentRoot() + "/tutorial/guidance.json";
  for (size_t i = 0; i < hints.size(); ++i) {
    // The count is cast to int so that the comparison stays signed. A negative story number
    // therefore passes as a hint without a story; compared as unsigned, -1 would be reported.
    if (hints[i].story < static_cast<int>(Stories().size())) continue;
    AssetReader(JsonValue(), file, "$.revealHints[" + std::to_string(i) + "]", errors)
        .Fail("story", "no story " + std::to_string(hints[i].story) + " (" + AssetDatabase::ContentRoot() +
                           "/stories holds " + std::to_string(Stories().size()) + ", numbered from 0)");
  }
}

}  // namespace

// One library, built on the first call, serves the "sounds" loader, its summary and
// CheckSoundNames.
SoundLibrary& ContentSounds() {
  static SoundLibrary library;
  return library;
}

// The order is part of the contract: "unit templates" has to stay below "AI states", whose result
// it looks up. A name must match the spelling used in ContentChecks(), since needs are compared as
// plain strings. Lambdas adapt functions whose parameters differ, such as LoadFieldView with its
// defaulted file. An empty third member keeps the entry out of the summary.
const std::vector<ContentLoader>& ContentLoaders() {
  static const std::vector<ContentLoader> loaders = {
      {"sprites", [](AssetErrors*) { RegisterSprites(); }, {}},
      {"tuning", [](AssetErrors* e) { LoadTuning(e); }, {}},
      {"economy rescue", [](AssetErrors* e) { LoadRescueTuning(e); }, {}},
      {"layers", [](AssetErrors*) { RegisterLayers(); }, {}},
      {"props", [](AssetErrors* e) { LoadProps(e); }, {}},
      {"field view", [](AssetErrors* e) { LoadFieldView(e); }, {}},
      {"tile templates", [](AssetErrors*) { RegisterTileTemplates(); }, {}},
      {"patterns", LoadPatterns, [] { return Counted(EnemyPatternTemplates().size(), "pattern", "patterns"); }},
      {"worlds", LoadWorlds, [] { return Counted(Worlds().size(), "world", "worlds"); }},
      {"levels", LoadLevels, [] { return Counted(LoadedLevels().size(), "level", "levels"); }},
      {"special buildings", FirstErrorOf<LoadSpecialBuildings>, {}},
      {"meta", FirstErrorOf<RegisterMetaContent>, {}},
      {"services", FirstErrorOf<RegisterServiceContent>, {}},
      {"AI states", LoadAI, [] { return Counted(AssetDatabase::All<AIState>().size(), "AI state", "AI states"); }},
      {"unit templates", RegisterUnits, {}},
      {"sounds", [](AssetErrors* e) { ContentSounds().Read(e); },
       [] {
         // One loader fills two lists, so its part of the summary holds two counts, for example
         // "12 sounds, 1 music track".
         return Counted(ContentSounds().effects().size(), "sound", "sounds") + ", " +
                Counted(ContentSounds().music().size(), "music track", "music tracks");
       }},
      {"camera tuning", LoadCameraTuning, {}},
      {"stories", LoadStories, [] { return Counted(Stories().size(), "story", "stories"); }},
      {"tutorial hints", LoadGuidance, {}},
  };
  return loaders;
}

// The needs list the loaders whose failure would make a check's answer misleading, not all that it
// reads. Checking worlds needs a complete world list, but each level that did load can still be
// judged, so "levels" is not named. CheckSoundNames names none because it handles empty lists
// itself.
const std::vector<ContentCheck>& ContentChecks() {
  static const std::vector<ContentCheck> checks = {
      {"worlds named by levels", {"worlds"}, CheckLevelWorlds},
      {"patterns named by cities", {"patterns"}, CheckCityPatterns},
      {"level ids", {}, CheckLevelIds},
      {"unit templates named by levels", {"tuning", "levels", "AI states", "unit templates"}, CheckLevelUnitTemplates},
      {"a pattern open from the first level", {"patterns"}, CheckOpeningPattern},
      {"sound and music names the game plays", {}, CheckSoundNames},
      {"stories the game starts by number", {"stories"}, CheckNumberedStories},
      {"stories the tutorial hints start", {"stories", "tutorial hints"}, CheckGuidanceStories},
      {"a story for each world's first level", {"stories", "levels", "worlds"}, CheckLevelStories},
      {"starter coins that buy the barracks", {"tuning"}, CheckStarterCoins},
  };
  return checks;
}

std::string LoadAndCheckContent(AssetErrors* errors) {
  std::set<std::string> failed;
  std::string summary;
  for (const ContentLoader& loader : ContentLoaders()) {
    // Comparing against the count from before the call keeps earlier loaders' messages, and those
    // the caller passed in, from being charged to this one.
    const size_t before = errors->messages.size();
    loader.load(errors);
    if (errors->messages.size() != before) failed.insert(loader.name);
    // Runs for a failed loader too, so the count covers whatever did load. The separator is added
    // only once the summary has text.
    if (loader.loaded) summary += (summary.empty() ? "" : ", ") + loader.loaded();
  }
  for (const ContentCheck& check : ContentChecks()) {
    // none_of is true for an empty list, so a check without needs runs whatever failed. Problems
    // found by checks do not enter the failed set, so one check cannot hold back another.
    const bool clean = std::none_of(check.needs.begin(), check.needs.end(),
                                    [&failed](const std::string& n) { return failed.count(n) > 0; });
    if (clean) check.check(errors);
  }
  // The text is the same whether or not there were problems, so a caller must look at the errors
  // before printing it.
  return AssetDatabase::ContentRoot() + ": no problems in " + summary;
}

}  // namespace fl::content
