#pragma once
// Everything the game is made of, registered at start-up: scenes by build index and
// name, templates, definition assets loaded from content/.
#include <string>

namespace fl {
struct AssetErrors;
}

namespace fl::content {

// Loads every tuning file (effects, units, base layout, prices, buildings, tile styles),
// recording every problem of every file in `errors`; false on any. Each loader
// can run alone too: LoadEffects, LoadUnitStats, LoadBaseLayout, LoadPrices, LoadBuildingTuning,
// LoadTileStyles.
bool LoadTuning(AssetErrors* errors);

// Loads and validates the definition files and registers scenes and templates.
// On failure returns false with a message naming the file, JSON path and problem;
// problems of the tuning files are all logged, one a line, and the message counts them.
bool RegisterAll(std::string* error);

}  // namespace fl::content
