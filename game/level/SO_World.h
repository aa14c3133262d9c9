#pragma once
// One visual world: the tile templates of its right and left row positions and the
// background of the score panel while one of its levels is played.
#include <memory>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Math.h"

namespace fl {

struct Prefab;
struct Sprite;

// The sky over a world's levels: the colour overhead, the colour at the horizon
// (distant ground fades into it as haze) and how fast that haze thickens.
struct WorldSky {
  Color zenith = Color::Hex(0x7DBEF0);
  Color horizon = Color::Hex(0xCFE6F5);
  float hazeDensity = 0.006f;  // per world unit, in [0, kMaxHazeDensity]
  static constexpr float kMaxHazeDensity = 0.05f;

  // Makes this the sky of the scene being drawn (cameras that clear to the sky).
  void Apply() const;
  // The sky the scene is drawn with now (what Apply would put back).
  static WorldSky Current();
};

struct SO_World : Asset {
  // Tiles of "right" positions; element 0 is also this world's blank tile. Never empty once loaded.
  std::vector<const Prefab*> RightPathTemplate;
  // Tiles of "left" positions. Never empty once loaded.
  std::vector<const Prefab*> LeftPathTemplate;
  // Score panel background; may be null.
  const Sprite* UISprite = nullptr;
  WorldSky sky;  // the engine's soft blue sky unless the file sets one

  // A uniformly random template of the right (true) or left (false) list; null when that list is empty.
  const Prefab* GiveTemplate(bool right) const;
};

// Reads one world file (content/worlds/*.json): {"name", "RightPathTemplate": [ids],
// "LeftPathTemplate": [ids], "UISprite": sprite name, "sky": {"zenith": colour,
// "horizon": colour, "hazeDensity": number}}. Errors go to the reader.
std::shared_ptr<SO_World> ReadWorld(AssetReader& r);

}  // namespace fl
