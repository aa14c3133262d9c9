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

  struct Item {
    Vector3 min, max;
    int x0 = 0, z0 = 0, x1 = -1, z1 = -1;  // filed cells; empty while wide
    int wideIndex = -1;                    // in wide_, or -1
    bool live = false;
  };
  // A box filed in one cell; it carries the bounds so a query tests them
  // without a trip to the item.
  struct Slot {
    int x, z;
    int handle;
    Vector3 min, max;
  };

  template <class Box>
  static bool Overlaps(const Box& it, Vector3 min, Vector3 max) {
    return it.min.x <= max.x && it.max.x >= min.x && it.min.y <= max.y && it.max.y >= min.y && it.min.z <= max.z &&
           it.max.z >= min.z;
  }
  int CellOf(float v) const { return static_cast<int>(std::floor(std::clamp(v * inverseCell_, -kMaxCell, kMaxCell))); }
  // Neighbouring cells of a row land in neighbouring buckets.
  size_t Bucket(int x, int z) const {
    const uint32_t h = static_cast<uint32_t>(z) * 92837111u + static_cast<uint32_t>(x);
    return h & (buckets_.size() - 1);
  }
  void File(int handle);
  void Unfile(int handle);
  void Grow();

  float cellSize_;
  float inverseCell_;
  std::vector<Item> items_;                 // by handle
  std::vector<int> free_;                   // handles to reuse
  std::vector<int> wide_;                   // handles of wide boxes
  std::vector<std::vector<Slot>> buckets_;  // power-of-two count
  int live_ = 0;
  int slots_ = 0;  // filed cell slots over all buckets
};

template <class Visit>
void ColliderGrid::Query(Vector3 min, Vector3 max, Visit&& visit) const {
  if (!(min.x <= max.x && min.y <= max.y && min.z <= max.z)) return;
  const bool finite = std::isfinite(min.x) && std::isfinite(min.z) && std::isfinite(max.x) && std::isfinite(max.z);
  const int qx0 = CellOf(min.x), qx1 = CellOf(max.x);
  const int qz0 = CellOf(min.z), qz1 = CellOf(max.z);
  const double cells = (static_cast<double>(qx1) - qx0 + 1) * (static_cast<double>(qz1) - qz0 + 1);
  if (!finite || cells > static_cast<double>(items_.size())) {
    // A query wider than the filed boxes are many: looking at each is cheaper.
    for (size_t h = 0; h < items_.size(); ++h)
      if (items_[h].live && Overlaps(items_[h], min, max)) visit(static_cast<int>(h));
    return;
  }
  for (int z = qz0; z <= qz1; ++z) {
    for (int x = qx0; x <= qx1; ++x) {
      for (const Slot& s : buckets_[Bucket(x, z)]) {
        if (s.x != x || s.z != z || !Overlaps(s, min, max)) continue;
        // A box filed in several cells is reported from the first cell it shares
        // with the query only.
        if (x != std::max(qx0, CellOf(s.min.x)) || z != std::max(qz0, CellOf(s.min.z))) continue;
        visit(s.handle);
      }
    }
  }
  for (const int h : wide_)
    if (Overlaps(items_[static_cast<size_t>(h)], min, max)) visit(h);
}

}  // namespace fl
