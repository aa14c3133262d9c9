#pragma once
// Everything the game is made of, registered at start-up: scenes by build index and
// name, templates, definition assets loaded from content/.
#include <string>

namespace fl {
struct AssetErrors;
}

namespace fl::content {

// Loads and checks every definition file (content/Validate.h), renders the sounds
// and registers scenes and templates. On bad content returns false with every
// problem in `errors`, one line each naming the file, JSON path and problem.
bool RegisterAll(AssetErrors* errors);
// Loads every tuning file (effects, units, base layout, prices, buildings, tile
// styles), recording every problem of every file in `errors`; false on any. Each
// loader can run alone too: LoadEffects, LoadUnitStats, LoadBaseLayout,
// LoadPrices, LoadBuildingTuning, LoadTileStyles.
bool LoadTuning(AssetErrors* errors);
// The same, with every problem joined into `error`, one a line.
bool RegisterAll(std::string* error);

}  // namespace fl::content
