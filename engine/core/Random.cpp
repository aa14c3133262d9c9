#include "engine/core/Random.h"

#include <algorithm>

namespace fl {

namespace {

// xoshiro256** state, seeded through splitmix64 so that any seed (0 included)
// gives a well-mixed, non-zero state. Main-thread use only, like the rest of the
// game logic.
struct Stream {
  uint64_t s[4];
};

uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

Stream Seeded(uint64_t seed) {
  Stream st;
  for (uint64_t& w : st.s) w = SplitMix64(seed);
  return st;
}

uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

Stream g_stream = Seeded(0);

uint64_t Next() {
  uint64_t* s = g_stream.s;
  uint64_t result = Rotl(s[1] * 5, 7) * 9;
  uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 45);
  return result;
}

// 24 random bits mapped onto [0, 1] with both ends reachable.
float Unit() { return static_cast<float>(Next() >> 40) / 16777215.0f; }

}  // namespace

void Random::InitState(uint64_t seed) { g_stream = Seeded(seed); }

int Random::Range(int min, int max) {
  if (max <= min) return min;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
  // Multiply-shift maps 32 random bits onto [0, span) without a modulo.
  uint64_t pick = ((Next() >> 32) * span) >> 32;
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(pick));
}

float Random::Range(float min, float max) {
  double t = Unit();
  double v = static_cast<double>(min) + (static_cast<double>(max) - static_cast<double>(min)) * t;
  float lo = std::min(min, max);
  float hi = std::max(min, max);
  return std::clamp(static_cast<float>(v), lo, hi);
}

float Random::value() { return Unit(); }

Vector3 Random::insideUnitSphere() {
  while (true) {
    Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

Vector2 Random::insideUnitCircle() {
  while (true) {
    Vector2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

Vector3 Random::onUnitSphere() {
  // Uniform on the sphere: uniform height and uniform angle around the axis.
  float z = Range(-1.0f, 1.0f);
  float phi = Range(0.0f, 2.0f * Mathf::PI);
  float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(phi), r * std::sin(phi), z};
}

Quaternion Random::rotation() {
  // Uniformly distributed unit quaternion from three uniform numbers.
  float u1 = value();
  float u2 = Range(0.0f, 2.0f * Mathf::PI);
  float u3 = Range(0.0f, 2.0f * Mathf::PI);
  float a = std::sqrt(1.0f - u1);
  float b = std::sqrt(u1);
  return Quaternion(a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)).normalized();
}

}  // namespace fl
