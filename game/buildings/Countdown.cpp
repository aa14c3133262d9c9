/*
 * Turns seconds into minute and second text, rounding to a whole number first.
 */
#include "game/buildings/Countdown.h"

#include <cmath>
#include <limits>

namespace fl {

int RoundToInt(float value) {
  if (std::isnan(value)) return 0;
  const double v = value;
  constexpr double kMax = static_cast<double>(std::numeric_limits<int>::max());
  constexpr double kMin = static_cast<double>(std::numeric_limits<int>::min());
  // Limits come before the cast, because converting an out-of-range double to int is undefined.
  if (v >= kMax) return std::numeric_limits<int>::max();
  if (v <= kMin) return std::numeric_limits<int>::min();
  const double below = std::floor(v);
  const double fraction = v - below;
  double rounded = below;
  // Exact halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
  if (fraction > 0.5)
    rounded = below + 1.0;
  else if (fraction == 0.5)
    rounded = std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
  return static_cast<int>(rounded);
}

// Negative time shows as zero, and seconds are not padded: 65 gives "1 : 5".
std::string CountdownText(float secondsLeft) {
  int s = RoundToInt(secondsLeft);
  if (s < 0) s = 0;
  return std::to_string(s / 60) + " : " + std::to_string(s % 60);
}

}  // namespace fl
