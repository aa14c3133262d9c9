/*
 * Files boxes into square cells over x and z, so that each cell lists the boxes touching it; y is
 * carried along but plays no part in the filing. Insert hands out a handle, which Move and Remove
 * take until the box is removed. File puts a box into its cells, growing the array through
 * Stretch, or onto the wide_ list when it does not fit, and Unfile undoes either.
 */
#include "engine/physics/ColliderGrid.h"

namespace fl {

ColliderGrid::ColliderGrid(float cellSize)
    : cellSize_(cellSize > 0 ? cellSize : 4.0f), inverseCell_(1.0f / cellSize_) {}

int ColliderGrid::Insert(Vector3 min, Vector3 max) {
  int h;
  if (!free_.empty()) {
    h = free_.back();
    free_.pop_back();
  } else {
    h = static_cast<int>(items_.size());
    items_.emplace_back();
  }
  Item& it = items_[static_cast<size_t>(h)];
  it = Item{};
  it.min = min;
  it.max = max;
  it.live = true;
  // Counted before File, because the size cap in Stretch depends on live_.
  ++live_;
  File(h);
  return h;
}

void ColliderGrid::Move(int handle, Vector3 min, Vector3 max) {
  if (handle < 0 || static_cast<size_t>(handle) >= items_.size() || !items_[static_cast<size_t>(handle)].live) return;
  Item& it = items_[static_cast<size_t>(handle)];
  const bool finite = std::isfinite(min.x) && std::isfinite(min.z) && std::isfinite(max.x) && std::isfinite(max.z);
  // finite is tested first, since CellOf has no usable cell for NaN or infinity.
  if (finite && it.wideIndex < 0 && CellOf(min.x) == it.x0 && CellOf(max.x) == it.x1 && CellOf(min.z) == it.z0 &&
      CellOf(max.z) == it.z1) {
    // Same cells: only the bounds it carries change.
    it.min = min;
    it.max = max;
    // Each slot holds its own copy of the bounds, so all the box's cells need the update. slot0
    // gives the place in the first cell directly; the others are searched.
    for (int z = it.z0; z <= it.z1; ++z) {
      for (int x = it.x0; x <= it.x1; ++x) {
        std::vector<Slot>& c = Cell(x, z);
        if (x == it.x0 && z == it.z0) {
          c[static_cast<size_t>(it.slot0)].min = min;
          c[static_cast<size_t>(it.slot0)].max = max;
          continue;
        }
        for (Slot& s : c)
          if (s.handle == handle) {
            s.min = min;
            s.max = max;
            break;
          }
      }
    }
    return;
  }
  Unfile(handle);
  it.min = min;
  it.max = max;
  File(handle);
}

void ColliderGrid::Remove(int handle) {
  // Stale handles are ignored, so removing twice does not put the same handle on free_ twice.
  if (handle < 0 || static_cast<size_t>(handle) >= items_.size() || !items_[static_cast<size_t>(handle)].live) return;
  Unfile(handle);
  items_[static_cast<size_t>(handle)].live = false;
  --live_;
  free_.push_back(handle);
}

// Grows the cell array so that it covers the given cells as well, with room to
// spare on each side; false when that would make it too large.
bool ColliderGrid::Stretch(int x0, int z0, int x1, int z1) {
  int nx0 = x0, nz0 = z0, nx1 = x1, nz1 = z1;
  if (width_ > 0) {
    nx0 = std::min(nx0, originX_);
    nz0 = std::min(nz0, originZ_);
    nx1 = std::max(nx1, originX_ + width_ - 1);
    nz1 = std::max(nz1, originZ_ + depth_ - 1);
  }
  const long spanX = static_cast<long>(nx1) - nx0 + 1;
  const long spanZ = static_cast<long>(nz1) - nz0 + 1;
  const long cap = std::max(kMinAreaCap, kCellsPerBox * static_cast<long>(live_));
  if (spanX * spanZ > cap) return false;
  // Spare room: half the span again on each side, within the cap.
  long padX = spanX / 2 + 2, padZ = spanZ / 2 + 2;
  // A span of 4 asks for 4 spare cells on each side, 12 in all. Halving ends at the latest with no
  // padding, where the area is already known to be within the cap.
  while ((spanX + 2 * padX) * (spanZ + 2 * padZ) > cap && (padX > 0 || padZ > 0)) {
    padX /= 2;
    padZ /= 2;
  }
  std::vector<std::vector<Slot>> old;
  old.swap(cells_);
  const int oldX = originX_, oldZ = originZ_, oldW = width_;
  originX_ = static_cast<int>(nx0 - padX);
  originZ_ = static_cast<int>(nz0 - padZ);
  width_ = static_cast<int>(spanX + 2 * padX);
  depth_ = static_cast<int>(spanZ + 2 * padZ);
  cells_.resize(static_cast<size_t>(width_) * static_cast<size_t>(depth_));
  for (size_t i = 0; i < old.size(); ++i) {
    if (old[i].empty()) continue;
    const int x = oldX + static_cast<int>(i % static_cast<size_t>(oldW));
    const int z = oldZ + static_cast<int>(i / static_cast<size_t>(oldW));
    // Each cell's list moves over whole and in order, so the slot0 indices stay valid.
    Cell(x, z) = std::move(old[i]);
  }
  return true;
}

void ColliderGrid::File(int handle) {
  Item& it = items_[static_cast<size_t>(handle)];
  const bool finite =
      std::isfinite(it.min.x) && std::isfinite(it.min.z) && std::isfinite(it.max.x) && std::isfinite(it.max.z);
  const int x0 = finite ? CellOf(it.min.x) : 0, x1 = finite ? CellOf(it.max.x) : 0;
  const int z0 = finite ? CellOf(it.min.z) : 0, z1 = finite ? CellOf(it.max.z) : 0;
  // Boxes that are not finite, are inverted or span kMaxSpan cells or more go to wide_, which
  // bounds the number of slots one box can take.
  const bool narrow = finite && x1 >= x0 && z1 >= z0 && x1 - x0 < kMaxSpan && z1 - z0 < kMaxSpan;
  if (!narrow || (!Covers(x0, z0, x1, z1) && !Stretch(x0, z0, x1, z1))) {
    // An empty cell range, so loops from x0 to x1 visit nothing for a wide box.
    it.x0 = it.z0 = 0;
    it.x1 = it.z1 = -1;
    it.wideIndex = static_cast<int>(wide_.size());
    wide_.push_back(handle);
    return;
  }
  it.x0 = x0;
  it.x1 = x1;
  it.z0 = z0;
  it.z1 = z1;
  it.wideIndex = -1;
  it.slot0 = static_cast<int>(Cell(x0, z0).size());
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) Cell(x, z).push_back({handle, it.min, it.max});
}

void ColliderGrid::Unfile(int handle) {
  Item& it = items_[static_cast<size_t>(handle)];
  if (it.wideIndex >= 0) {
    // The last entry fills the gap. When the box is itself the last one, its wideIndex is written
    // here and then cleared below, so the clearing must come after.
    const int last = wide_.back();
    wide_[static_cast<size_t>(it.wideIndex)] = last;
    items_[static_cast<size_t>(last)].wideIndex = it.wideIndex;
    wide_.pop_back();
    it.wideIndex = -1;
    return;
  }
  for (int z = it.z0; z <= it.z1; ++z) {
    for (int x = it.x0; x <= it.x1; ++x) {
      std::vector<Slot>& c = Cell(x, z);
      size_t i = 0;
      if (x == it.x0 && z == it.z0) {
        i = static_cast<size_t>(it.slot0);
      } else {
        while (i < c.size() && c[i].handle != handle) ++i;
        if (i == c.size()) continue;
      }
      // Removal swaps in the last slot, so the order within a cell is not kept and the moved box's
      // slot0 may need correcting.
      c[i] = c.back();
      c.pop_back();
      if (i < c.size()) {
        // The slot moved into the gap may be its box's first one.
        Item& moved = items_[static_cast<size_t>(c[i].handle)];
        if (moved.x0 == x && moved.z0 == z) moved.slot0 = static_cast<int>(i);
      }
    }
  }
  it.x1 = it.z1 = -1;
  it.slot0 = -1;
}

}  // namespace fl
