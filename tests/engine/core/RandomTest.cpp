// The shared random stream: reproducible per seed, with the classic range rules.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/Random.h"

namespace fl {
namespace {

// Reseeds the shared stream, then alternates float and integer draws, giving 2n entries. Mixing
// the two kinds shows that both advance the same sequence repeatably. Integers below 1000 are
// exact as floats, so comparing the vectors loses nothing.
std::vector<float> Draw(uint64_t seed, int n) {
  Random::InitState(seed);
  std::vector<float> out;
  for (int i = 0; i < n; ++i) {
    out.push_back(Random::value());
    out.push_back(static_cast<float>(Random::Range(0, 1000)));
  }
  return out;
}

TEST(Random, SameSeedSameSequence) {
  // Includes the two extremes, zero and all bits set.
  for (uint64_t seed : {0ull, 1ull, 42ull, 0xFFFFFFFFFFFFFFFFull}) {
    EXPECT_EQ(Draw(seed, 100), Draw(seed, 100)) << seed;
  }
  EXPECT_NE(Draw(1, 100), Draw(2, 100));
  EXPECT_NE(Draw(0, 100), Draw(1, 100));
}

TEST(Random, IntRangeExcludesMaxAndCoversEveryValue) {
  struct Case {
    int min, max;
  };
  // Covers a range with one value, one that crosses zero and one far below it.
  const Case cases[] = {{0, 3}, {-2, 2}, {5, 6}, {0, 10}, {-1000000, -999995}};
  Random::InitState(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
      int v = Random::Range(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max);
      seen.insert(v);
    }
    // For {-2, 2} the values are -2, -1, 0 and 1, so four. With at most ten values, 5000 draws
    // leave practically no chance of missing one.
    EXPECT_EQ(static_cast<int>(seen.size()), c.max - c.min);
  }
}

TEST(Random, IntRangeReturnsMinWhenEmpty) {
  Random::InitState(3);
  EXPECT_EQ(Random::Range(5, 5), 5);
  // A maximum below the minimum counts as empty and is not swapped, unlike the float overload,
  // which accepts {10, 2}.
  EXPECT_EQ(Random::Range(5, 2), 5);
  EXPECT_EQ(Random::Range(-1, -9), -1);
}

TEST(Random, IntRangeSpansTheWholeIntDomain) {
  Random::InitState(11);
  bool negative = false, positive = false;
  for (int i = 0; i < 200; ++i) {
    // The width is 2^32 - 1, which does not fit in an int, so max - min must not be computed in
    // int.
    int v = Random::Range(INT32_MIN, INT32_MAX);
    ASSERT_LT(v, INT32_MAX);
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative && positive);
}

TEST(Random, FloatRangeStaysWithinBothBounds) {
  struct Case {
    float a, b;
  };
  const Case cases[] = {{0, 1}, {-5, 5}, {0.1f, 0.3f}, {10, 2}, {3, 3}, {-1e6f, 1e6f}};
  Random::InitState(99);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << ".." << c.b);
    float lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
    // Each starts at the opposite end, so the draws have to pull it across.
    float smallest = hi, largest = lo;
    for (int i = 0; i < 5000; ++i) {
      float v = Random::Range(c.a, c.b);
      ASSERT_GE(v, lo);
      ASSERT_LE(v, hi);
      smallest = std::min(smallest, v);
      largest = std::max(largest, v);
    }
    // The draws spread over the interval rather than sitting at one end.
    EXPECT_LE(smallest, lo + (hi - lo) * 0.01f);
    // For {-5, 5} the largest draw must reach 4.9; for {3, 3} the margin is zero.
    EXPECT_GE(largest, hi - (hi - lo) * 0.01f);
  }
}

TEST(Random, ValueIsInUnitIntervalWithMeanNearHalf) {
  Random::InitState(5);
  double sum = 0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    float v = Random::value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    sum += v;
  }
  // The standard error of this mean is about 0.002, so the tolerance is roughly ten times that.
  EXPECT_NEAR(sum / n, 0.5, 0.02);
}

TEST(Random, GeometricDrawsHaveTheirShapes) {
  Random::InitState(13);
  Vector3 meanSphere;
  for (int i = 0; i < 2000; ++i) {
    Vector3 in = Random::insideUnitSphere();
    ASSERT_LE(in.sqrMagnitude(), 1.0f);
    Vector2 c = Random::insideUnitCircle();
    ASSERT_LE(c.sqrMagnitude(), 1.0f);
    Vector3 on = Random::onUnitSphere();
    ASSERT_NEAR(on.magnitude(), 1.0f, 1e-5f);
    meanSphere += on;
    Quaternion q = Random::rotation();
    ASSERT_NEAR(std::sqrt(Quaternion::Dot(q, q)), 1.0f, 1e-5f);
  }
  // Directions cover the sphere evenly: their average is near the centre.
  EXPECT_LT((meanSphere / 2000.0f).magnitude(), 0.1f);
}

}  // namespace
}  // namespace fl
