#pragma once
// A uniform grid over the ground plane (x and z) that files boxes by handle, so
// a box query visits only the boxes filed near it, whatever the total count.
// Boxes wider than a few cells, or with bounds that are not finite, sit in a
// short list that every query checks instead. Steady use (moves within the
// filed size) allocates nothing.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace fl {

class ColliderGrid {
 public:
  explicit ColliderGrid(float cellSize = 4.0f);

  // Files a box; the handle (>= 0) stays valid until Remove.
  int Insert(Vector3 min, Vector3 max);
  void Move(int handle, Vector3 min, Vector3 max);
  void Remove(int handle);

  // Calls visit(handle) once for each filed box that overlaps [min, max]
  // (touching faces count), in no particular order.
  template <class Visit>
  void Query(Vector3 min, Vector3 max, Visit&& visit) const;

  int size() const { return live_; }
  float cellSize() const { return cellSize_; }

 private:
  // The widest box filed in cells, per axis; wider ones go in the wide list.
  static constexpr int kMaxSpan = 4;
  // Cell coordinates are kept inside this range so they cannot overflow.
  static constexpr float kMaxCell = 1.0e6f;
  // The cell array covers the filed boxes' cells in one rectangle. It never
  // grows past this many cells, or past kCellsPerBox per box; boxes that would
  // stretch it further (far out of the way) go in the wide list instead.
  static constexpr long kMinAreaCap = 1 << 14;
  static constexpr long kCellsPerBox = 16;

  struct Item {
    Vector3 min, max;
    int x0 = 0, z0 = 0, x1 = -1, z1 = -1;  // filed cells; empty while wide
    int wideIndex = -1;                    // in wide_, or -1
    int slot0 = -1;                        // its slot in cell (x0, z0) while filed
    bool live = false;
  };
  // A box filed in one cell; it carries the bounds so a query tests them
  // without a trip to the item.
  struct Slot {
    int handle;
    Vector3 min, max;
  };

  template <class Box>
  static bool Overlaps(const Box& it, Vector3 min, Vector3 max) {
    return it.min.x <= max.x && it.max.x >= min.x && it.min.y <= max.y && it.max.y >= min.y && it.min.z <= max.z &&
           it.max.z >= min.z;
  }
  int CellOf(float v) const { return static_cast<int>(std::floor(std::clamp(v * inverseCell_, -kMaxCell, kMaxCell))); }
  std::vector<Slot>& Cell(int x, int z) {
    return cells_[static_cast<size_t>(z - originZ_) * static_cast<size_t>(width_) + static_cast<size_t>(x - originX_)];
  }
  bool Covers(int x0, int z0, int x1, int z1) const {
    return x0 >= originX_ && z0 >= originZ_ && x1 < originX_ + width_ && z1 < originZ_ + depth_;
  }
  bool Stretch(int x0, int z0, int x1, int z1);
  void File(int handle);
  void Unfile(int handle);

  float cellSize_;
  float inverseCell_;
  std::vector<Item> items_;  // by handle
  std::vector<int> free_;    // handles to reuse
  std::vector<int> wide_;    // handles of wide boxes
  // width_ * depth_ cells, row by row along x, from cell (originX_, originZ_).
  std::vector<std::vector<Slot>> cells_;
  int originX_ = 0, originZ_ = 0, width_ = 0, depth_ = 0;
  int live_ = 0;
};

template <class Visit>
void ColliderGrid::Query(Vector3 min, Vector3 max, Visit&& visit) const {
  if (!(min.x <= max.x && min.y <= max.y && min.z <= max.z)) return;
  if (width_ > 0) {
    const int qx0 = std::max(CellOf(min.x), originX_), qx1 = std::min(CellOf(max.x), originX_ + width_ - 1);
    const int qz0 = std::max(CellOf(min.z), originZ_), qz1 = std::min(CellOf(max.z), originZ_ + depth_ - 1);
    // Each cell's slots live in a block of their own: ask for all of them
    // before walking the first.
    for (int z = qz0; z <= qz1; ++z) {
      const size_t row = static_cast<size_t>(z - originZ_) * static_cast<size_t>(width_);
      for (int x = qx0; x <= qx1; ++x) __builtin_prefetch(cells_[row + static_cast<size_t>(x - originX_)].data());
    }
    for (int z = qz0; z <= qz1; ++z) {
      const size_t row = static_cast<size_t>(z - originZ_) * static_cast<size_t>(width_);
      for (int x = qx0; x <= qx1; ++x) {
        for (const Slot& s : cells_[row + static_cast<size_t>(x - originX_)]) {
          if (!Overlaps(s, min, max)) continue;
          // A box filed in several cells is reported from the first cell it
          // shares with the query only.
          if (x != std::max(qx0, CellOf(s.min.x)) || z != std::max(qz0, CellOf(s.min.z))) continue;
          visit(s.handle);
        }
      }
    }
  }
  for (const int h : wide_)
    if (Overlaps(items_[static_cast<size_t>(h)], min, max)) visit(h);
}

}  // namespace fl
