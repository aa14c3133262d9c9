#pragma once
// One visual world: the tile templates of its right and left row positions and the
// background of the score panel while one of its levels is played.
#include <memory>
#include <vector>

#include "engine/core/Assets.h"

namespace fl {

struct Prefab;
struct Sprite;

struct SO_World : Asset {
  // Tiles of "right" positions; element 0 is also this world's blank tile. Never empty once loaded.
  std::vector<const Prefab*> RightPathTemplate;
  // Tiles of "left" positions. Never empty once loaded.
  std::vector<const Prefab*> LeftPathTemplate;
  // Score panel background; may be null.
  const Sprite* UISprite = nullptr;

  // A uniformly random template of the right (true) or left (false) list; null when that list is empty.
  const Prefab* GiveTemplate(bool right) const;
};

// Reads one world file (content/worlds/*.json): {"name", "RightPathTemplate": [ids],
// "LeftPathTemplate": [ids], "UISprite": sprite name}. Errors go to the reader.
std::shared_ptr<SO_World> ReadWorld(AssetReader& r);

}  // namespace fl
