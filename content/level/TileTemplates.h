#pragma once
// Tile templates: every tile shares one local layout (centre at the origin, +z
// towards the next tile); worlds differ in ground colours and scenery.
#include <string>

#include "engine/core/Math.h"

namespace fl {
class GameObject;
}

namespace fl::content {

// Local layout of every tile, in tile space.
namespace tile {
constexpr float kGrassWidth = 100;  // along x
constexpr float kGrassDepth = 60;   // along z
constexpr float kRowDepth = 100;    // the tile with its sand margins: the row spacing
inline const Vector3 kBasePosition{0, 0, -20};
inline const Vector3 kPlayerSpawn{0, 0, -12};
inline const Vector3 kEnemySpawn{0, 0, 12};
inline const Vector3 kFlag{0, 0, 27};
inline const Vector3 kNextLevelTrigger{0, 0, 40};
}  // namespace tile

// Look of one world's tiles.
struct TileStyle {
  Color grassA, grassB;  // alternating stripes
  Color margin;          // the sand strips between tiles
  std::string props;     // the world's prop set in content/art/props.json
};

// Builds a tile into `root` (which becomes the tile's root with its TilesScript).
// `right` picks the side; `variant` seeds the props.
void BuildTile(GameObject* root, const TileStyle& style, bool right, int variant);

// Registers the tile templates of both worlds: "tile_green_right_0", "tile_green_right_1",
// "tile_green_left_0", "tile_green_left_1", "tile_desert_right_0", ... .
void RegisterTileTemplates();

}  // namespace fl::content
