#pragma once
// The look of each world's tiles (ground colours, scenery), read from
// content/level/tile_styles.json; every style gives the tile templates
// "tile_<id>_right_<n>" and "tile_<id>_left_<n>" for n below variantsPerSide.
#include <string>
#include <vector>

#include "content/level/TileTemplates.h"

namespace fl {
struct AssetErrors;
}

namespace fl::content {

struct NamedTileStyle {
  std::string id;  // part of the template ids, unique
  TileStyle style;
};

struct TileStyles {
  int variantsPerSide = 0;  // scenery variants per side, > 0
  std::vector<NamedTileStyle> styles;
};

// Loads content/level/tile_styles.json, recording every problem in `errors`; false on any.
bool LoadTileStyles(AssetErrors* errors);
// The loaded styles (loads the shipped file on first use when no loader ran).
const TileStyles& TileStyleList();

}  // namespace fl::content
