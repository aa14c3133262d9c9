#include "engine/physics/ColliderGrid.h"

namespace fl {

namespace {
constexpr size_t kInitialBuckets = 256;
}

ColliderGrid::ColliderGrid(float cellSize)
    : cellSize_(cellSize > 0 ? cellSize : 4.0f), inverseCell_(1.0f / cellSize_), buckets_(kInitialBuckets) {}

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
  ++live_;
  File(h);
  return h;
}

void ColliderGrid::Move(int handle, Vector3 min, Vector3 max) {
  if (handle < 0 || static_cast<size_t>(handle) >= items_.size() || !items_[static_cast<size_t>(handle)].live) return;
  Item& it = items_[static_cast<size_t>(handle)];
  const bool finite = std::isfinite(min.x) && std::isfinite(min.z) && std::isfinite(max.x) && std::isfinite(max.z);
  if (finite && it.wideIndex < 0 && CellOf(min.x) == it.x0 && CellOf(max.x) == it.x1 && CellOf(min.z) == it.z0 &&
      CellOf(max.z) == it.z1) {
    it.min = min;
    it.max = max;
    for (int z = it.z0; z <= it.z1; ++z)
      for (int x = it.x0; x <= it.x1; ++x)
        for (Slot& s : buckets_[Bucket(x, z)])
          if (s.handle == handle && s.x == x && s.z == z) {
            s.min = min;
            s.max = max;
            break;
          }
    return;
  }
  Unfile(handle);
  it.min = min;
  it.max = max;
  File(handle);
}

void ColliderGrid::Remove(int handle) {
  if (handle < 0 || static_cast<size_t>(handle) >= items_.size() || !items_[static_cast<size_t>(handle)].live) return;
  Unfile(handle);
  items_[static_cast<size_t>(handle)].live = false;
  --live_;
  free_.push_back(handle);
}

void ColliderGrid::File(int handle) {
  Item& it = items_[static_cast<size_t>(handle)];
  const bool finite =
      std::isfinite(it.min.x) && std::isfinite(it.min.z) && std::isfinite(it.max.x) && std::isfinite(it.max.z);
  const int x0 = finite ? CellOf(it.min.x) : 0, x1 = finite ? CellOf(it.max.x) : 0;
  const int z0 = finite ? CellOf(it.min.z) : 0, z1 = finite ? CellOf(it.max.z) : 0;
  if (!finite || x1 < x0 || z1 < z0 || x1 - x0 >= kMaxSpan || z1 - z0 >= kMaxSpan) {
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
  const int cells = (x1 - x0 + 1) * (z1 - z0 + 1);
  if (static_cast<size_t>(slots_ + cells) > buckets_.size() * 2) Grow();
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) buckets_[Bucket(x, z)].push_back({x, z, handle, it.min, it.max});
  slots_ += cells;
}

void ColliderGrid::Unfile(int handle) {
  Item& it = items_[static_cast<size_t>(handle)];
  if (it.wideIndex >= 0) {
    const int last = wide_.back();
    wide_[static_cast<size_t>(it.wideIndex)] = last;
    items_[static_cast<size_t>(last)].wideIndex = it.wideIndex;
    wide_.pop_back();
    it.wideIndex = -1;
    return;
  }
  for (int z = it.z0; z <= it.z1; ++z) {
    for (int x = it.x0; x <= it.x1; ++x) {
      std::vector<Slot>& b = buckets_[Bucket(x, z)];
      for (size_t i = 0; i < b.size(); ++i) {
        if (b[i].handle == handle && b[i].x == x && b[i].z == z) {
          b[i] = b.back();
          b.pop_back();
          --slots_;
          break;
        }
      }
    }
  }
  it.x1 = it.z1 = -1;
}

void ColliderGrid::Grow() {
  std::vector<std::vector<Slot>> old(buckets_.size() * 2);
  old.swap(buckets_);
  for (const std::vector<Slot>& b : old)
    for (const Slot& s : b) buckets_[Bucket(s.x, s.z)].push_back(s);
}

}  // namespace fl
