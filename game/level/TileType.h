#pragma once
// Which side of the row a tile template belongs to; the row alternates right, left, right...
namespace fl {

enum class TileType { right = 0, left = 1 };

}  // namespace fl
