#pragma once
// The game's seedable random source (one shared stream, reproducible with --seed).
#include <cstdint>

#include "engine/core/Math.h"

namespace fl {

struct Random {
  static void InitState(uint64_t seed);
  // Integer in [min, max): max is excluded; returns min when max <= min.
  static int Range(int min, int max);
  // Float in [min, max], both included.
  static float Range(float min, float max);
  // Float in [0, 1].
  static float value();
  static Vector3 insideUnitSphere();
  static Vector2 insideUnitCircle();
  static Vector3 onUnitSphere();
  static Quaternion rotation();
};

}  // namespace fl
