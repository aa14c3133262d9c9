#pragma once
// Tile templates: every tile shares one local layout (the "tile" of
// content/economy/base_layout.json); worlds differ in ground colours and scenery.
#include <string>

#include "engine/core/Math.h"

namespace fl {
class GameObject;
}

namespace fl::content {

// Look of one world's tiles.
struct TileStyle {
  Color grassA, grassB;  // alternating stripes
  Color margin;          // the sand strips between tiles
  std::string props;     // the world's prop set in content/art/props.json
};

// Builds a tile into `root` (which becomes the tile's root with its TilesScript).
// `right` picks the side; `variant` seeds the props.
void BuildTile(GameObject* root, const TileStyle& style, bool right, int variant);

// Registers the tile templates of every style of tile_styles.json: "tile_green_right_0",
// "tile_green_right_1", "tile_green_left_0", "tile_green_left_1", "tile_desert_right_0", ... .
void RegisterTileTemplates();

}  // namespace fl::content
