#pragma once
// The content check shared by `flagline validate` and the game's start-up: every
// definition loader runs, then the checks across files, and every problem found is
// kept, one line each:
//   content/levels/level_03.json: $.cities[1].pattern: no pattern 99 (content/patterns holds 6, numbered from 0)
// The game refuses to start on any problem and prints the same lines.
//
// Adding a loader is one entry in ContentLoaders() (Validate.cpp):
//   {"unit stats", LoadUnitStats},
// where LoadUnitStats(AssetErrors*) reads its files, adds what is sound and puts
// every problem it finds (not only the first) into the errors; its result, if it
// has one, is not used. An optional third member says what it loaded for the
// summary line ("5 unit templates"). Entries
// run in order, so a loader may rely on everything above it. A check across files
// is likewise one entry in ContentChecks(), run after every loader.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Assets.h"

namespace fl {
class SoundLibrary;
}

namespace fl::content {

// One step of loading the content.
struct ContentLoader {
  std::string name;                        // what it loads, plural ("levels"): the summary's word
  std::function<void(AssetErrors*)> load;  // reads and registers; every problem into the errors
  std::function<std::string()> loaded;     // "6 levels", for the summary; may be left empty
};

// One check across the loaded files. It runs only when the loaders it names were
// clean: an index into a folder that lost a file would point at the wrong thing.
struct ContentCheck {
  std::string name;                         // what it checks, for readers of the table
  std::vector<std::string> needs;           // names of the loaders it reads
  std::function<void(AssetErrors*)> check;  // every problem into the errors
};

const std::vector<ContentLoader>& ContentLoaders();
const std::vector<ContentCheck>& ContentChecks();

// Runs every loader, then every check whose loaders were clean, on the files of
// AssetDatabase::ContentRoot(). Every problem goes into `errors`. Returns the
// summary line of what was loaded ("content: no problems in 6 patterns, 2 worlds, ...").
// Needs a running engine (layers live in the physics world). Main thread only.
std::string LoadAndCheckContent(AssetErrors* errors);

// The sound library the loaders read (clips are rendered at start-up, not by the check).
SoundLibrary& ContentSounds();

}  // namespace fl::content
