// The query grid returns exactly the boxes a walk over all of them finds, each
// once, through inserts, moves across cell borders and removals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/physics/ColliderGrid.h"

namespace fl::test {
namespace {

struct Box {
  Vector3 min, max;
  bool live = true;
};

bool Overlaps(const Box& b, Vector3 min, Vector3 max) {
  return b.min.x <= max.x && b.max.x >= min.x && b.min.y <= max.y && b.max.y >= min.y && b.min.z <= max.z &&
         b.max.z >= min.z;
}

// The grid and a plain list of the same boxes, kept side by side.
struct Mirror {
  explicit Mirror(float cell) : grid(cell) {}
  ColliderGrid grid;
  std::vector<Box> boxes;  // by handle

  int Insert(Vector3 min, Vector3 max) {
    const int h = grid.Insert(min, max);
    if (boxes.size() <= static_cast<size_t>(h)) boxes.resize(static_cast<size_t>(h) + 1, Box{{}, {}, false});
    boxes[static_cast<size_t>(h)] = {min, max, true};
    return h;
  }
  void Move(int h, Vector3 min, Vector3 max) {
    grid.Move(h, min, max);
    boxes[static_cast<size_t>(h)] = {min, max, true};
  }
  void Remove(int h) {
    grid.Remove(h);
    boxes[static_cast<size_t>(h)].live = false;
  }
  // Handles the grid reports, sorted; duplicates stay in so they show.
  std::vector<int> Query(Vector3 min, Vector3 max) const {
    std::vector<int> out;
    grid.Query(min, max, [&](int h) { out.push_back(h); });
    std::sort(out.begin(), out.end());
    return out;
  }
  std::vector<int> Brute(Vector3 min, Vector3 max) const {
    std::vector<int> out;
    for (size_t h = 0; h < boxes.size(); ++h)
      if (boxes[h].live && Overlaps(boxes[h], min, max)) out.push_back(static_cast<int>(h));
    return out;
  }
};

Vector3 V(float x, float y, float z) { return {x, y, z}; }

TEST(ColliderGridTest, QueriesMatchAWalkOverEveryBoxOnATableOfLayouts) {
  constexpr float kCell = 4.0f;
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Layout {
    const char* name;
    std::vector<Box> boxes;
  };
  const std::vector<Layout> layouts = {
      {"boxes ending exactly on cell borders",
       {{V(0, 0, 0), V(4, 1, 4)}, {V(4, 0, 4), V(8, 1, 8)}, {V(-4, 0, -4), V(0, 1, 0)}}},
      {"points on a border", {{V(4, 0, 0), V(4, 0, 0)}, {V(0, 0, 4), V(0, 0, 4)}, {V(-4, 0, -4), V(-4, 0, -4)}}},
      {"boxes across several cells", {{V(-5, 0, -5), V(5, 1, 5)}, {V(3.9f, 0, -0.1f), V(12.1f, 1, 0.1f)}}},
      {"wide and unbounded boxes", {{V(-100, -1, -500), V(100, 0, 500)}, {V(-kInf, 0, -kInf), V(kInf, 0, kInf)}}},
      {"stacked at different heights",
       {{V(1, 0, 1), V(2, 1, 2)}, {V(1, 5, 1), V(2, 6, 2)}, {V(1, 10, 1), V(2, 11, 2)}}},
      {"far from the origin", {{V(1e5f, 0, -1e5f), V(1e5f + 1, 1, -1e5f + 1)}, {V(-3e6f, 0, 0), V(-3e6f + 2, 1, 2)}}},
  };
  // Query boxes that start, end and straddle the borders of the cells above.
  std::vector<std::pair<Vector3, Vector3>> queries;
  for (float x : {-8.0f, -4.0f, -0.5f, 0.0f, 3.9f, 4.0f, 7.99f, 1e5f, -3e6f})
    for (float z : {-8.0f, -4.0f, 0.0f, 4.0f, 4.01f, -1e5f})
      for (float r : {0.0f, 0.5f, 2.0f, 4.0f, 9.0f}) queries.push_back({V(x - r, -1, z - r), V(x + r, 12, z + r)});
  queries.push_back({V(-1e9f, -1e9f, -1e9f), V(1e9f, 1e9f, 1e9f)});
  queries.push_back({V(1.5f, 5.5f, 1.5f), V(1.6f, 5.6f, 1.6f)});

  for (const Layout& layout : layouts) {
    Mirror m(kCell);
    for (const Box& b : layout.boxes) m.Insert(b.min, b.max);
    for (const auto& [lo, hi] : queries)
      ASSERT_EQ(m.Query(lo, hi), m.Brute(lo, hi))
          << layout.name << ", query " << lo.x << "," << lo.z << " .. " << hi.x << "," << hi.z;
  }
}

TEST(ColliderGridTest, MovesAndRemovalsKeepQueriesExact) {
  // A deterministic shuffle of small boxes walking over cell borders, with some
  // removed and new ones taking their handles.
  Mirror m(2.0f);
  uint32_t seed = 99;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
  };
  auto randomBox = [&] {
    const Vector3 c(next() * 40 - 20, 0, next() * 40 - 20);
    const Vector3 h(next() * 3, 1, next() * 3);
    return Box{c - h, c + h};
  };
  std::vector<int> live;
  for (int i = 0; i < 200; ++i) {
    const Box b = randomBox();
    live.push_back(m.Insert(b.min, b.max));
  }
  for (int round = 0; round < 60; ++round) {
    for (int k = 0; k < 20; ++k) {
      const size_t i = static_cast<size_t>(next() * static_cast<float>(live.size())) % live.size();
      const float r = next();
      if (r < 0.6f) {
        // Small nudges mostly stay in their cells; some cross a border.
        const Box& was = m.boxes[static_cast<size_t>(live[i])];
        const Vector3 d(next() * 1.2f - 0.6f, 0, next() * 1.2f - 0.6f);
        m.Move(live[i], was.min + d, was.max + d);
      } else if (r < 0.8f) {
        m.Remove(live[i]);
        live[i] = live.back();
        live.pop_back();
      } else {
        const Box b = randomBox();
        live.push_back(m.Insert(b.min, b.max));
      }
    }
    for (int q = 0; q < 10; ++q) {
      const Vector3 c(next() * 44 - 22, 0.5f, next() * 44 - 22);
      const float r = next() * 5;
      const Vector3 lo = c - Vector3(r, r, r), hi = c + Vector3(r, r, r);
      ASSERT_EQ(m.Query(lo, hi), m.Brute(lo, hi)) << "round " << round;
    }
    ASSERT_EQ(m.grid.size(), static_cast<int>(live.size()));
  }
}

TEST(ColliderGridTest, RemovedBoxesAreNeverReportedAndBadHandlesAreIgnored) {
  Mirror m(4.0f);
  const int a = m.Insert(V(0, 0, 0), V(1, 1, 1));
  const int wide = m.Insert(V(-50, 0, -50), V(50, 1, 50));
  m.Remove(a);
  m.Remove(wide);
  m.Remove(a);  // twice
  m.grid.Move(a, V(0, 0, 0), V(1, 1, 1));
  m.grid.Move(-1, V(0, 0, 0), V(1, 1, 1));
  m.grid.Remove(1000);
  EXPECT_TRUE(m.Query(V(-100, -100, -100), V(100, 100, 100)).empty());
  EXPECT_EQ(m.grid.size(), 0);
  // A freed handle is handed out again and answers for its new box only.
  const int b = m.Insert(V(10, 0, 10), V(11, 1, 11));
  EXPECT_EQ(m.Query(V(0, 0, 0), V(1, 1, 1)), std::vector<int>{});
  EXPECT_EQ(m.Query(V(10.5f, 0, 10.5f), V(10.6f, 1, 10.6f)), std::vector<int>{b});
  // Inverted and NaN queries find nothing.
  EXPECT_TRUE(m.Query(V(11, 0, 11), V(10, 1, 10)).empty());
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(m.Query(V(nan, 0, 0), V(20, 1, 20)).empty());
}

}  // namespace
}  // namespace fl::test
