#pragma once
// Props that make a tile read as a place: trees, rocks, fences, sandbags, crates,
// ruins and the small houses of the tile's city, scattered from the tile's seed
// off the ground units walk on. Each world has its own set (content/art/props.json).
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace fl {
class AssetReader;
struct AssetErrors;
class Transform;
}  // namespace fl

namespace fl::content {

enum class PropKind { Tree, Palm, Rock, Fence, Sandbags, Crate, Ruin, House, Pine, Snowman };

// One kind of prop in a world's set: how often it is picked and its size range.
struct PropKindDef {
  PropKind kind = PropKind::Tree;
  float weight = 1;                  // relative chance, > 0
  float minScale = 1, maxScale = 1;  // uniform scale, 0 < min <= max
  bool castShadows = true;           // small props ("shadows": false) save the shadow map a draw
};

// A world's props.
struct PropSet {
  Color apron;      // the field round the row, out to the horizon
  int onTile = 0;   // props in the side bands of each tile's grass
  int onStrip = 0;  // props on the strip ahead of each tile, beside the way on
  int onApron = 0;  // props on the field beside each tile
  int houses = 0;   // houses of the tile's city, on the field beside it
  std::vector<PropKindDef> kinds;
  std::vector<Color> houseWalls, houseRoofs;  // each house picks one of each
};

// Where props may stand, in tile space (x across the row, z along it).
struct PropLayout {
  float tileBandInner = 38, tileBandOuter = 47;  // |x| band on the grass, clear of base, zones and paths
  float tileBandDepth = 26;                      // |z| limit in that band
  float stripInner = 22, stripOuter = 47;        // |x| band on the strip ahead of the grass (clear of the truck's road)
  float stripNear = 33, stripFar = 47;           // z band of that strip
  float apronInner = 55, apronOuter = 120;       // |x| band on the field beside the row
  float apronWidth = 520, apronDepth = 300;      // the field under each tile (it reaches ahead to the horizon)
  float apronDrop = 0.06f;                       // the field lies this far below the tiles
};

struct PropsDef {
  PropLayout layout;
  std::map<std::string, PropSet> worlds;  // by world id ("green", "desert")
};

// Reads the props definition; problems go to the reader's errors with their JSON path.
PropsDef ReadProps(AssetReader& r);
// Reads content/art/props.json (or `file`) into the set used by the tiles.
bool LoadProps(AssetErrors* errors, const std::string& file = "");
const PropsDef& Props();

// Lays the field and the props of world `world` round a tile root, from `seed`.
// Props on the tile's grass block the navigation mesh where they stand. Returns
// the number of props placed.
int PlaceProps(Transform* root, const std::string& world, unsigned seed);

}  // namespace fl::content
