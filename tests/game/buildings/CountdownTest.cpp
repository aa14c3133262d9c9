/*
 * Pins the minute and second text of a countdown, and the rounding to whole numbers, against
 * tables of exact expected results.
 */
#include <gtest/gtest.h>

#include <limits>

#include "game/buildings/Countdown.h"

namespace fl::test {
namespace {

TEST(CountdownTest, RoundsHalvesToEvenFloorsAtZeroAndDropsLeadingZeros) {
  const struct {
    float seconds;
    const char* text;
  } cases[] = {
      {300.0f, "5 : 0"}, {299.0f, "4 : 59"}, {299.5f, "5 : 0"}, {298.5f, "4 : 58"},
      {59.5f, "1 : 0"},  {-4.0f, "0 : 0"},   {0.4f, "0 : 0"},   {0.5f, "0 : 0"},
      {1.5f, "0 : 2"},   {61.0f, "1 : 1"},   {-0.5f, "0 : 0"},  {std::numeric_limits<float>::quiet_NaN(), "0 : 0"},
  };
  // 299.5 ties to the even 300 and reads 5 : 0, while 298.5 ties down to 298 and reads 4 : 58.
  for (const auto& c : cases) EXPECT_EQ(CountdownText(c.seconds), c.text) << c.seconds;
}

TEST(CountdownTest, RoundToIntTiesGoToTheEvenNeighbour) {
  EXPECT_EQ(RoundToInt(2.5f), 2);
  EXPECT_EQ(RoundToInt(3.5f), 4);
  EXPECT_EQ(RoundToInt(-2.5f), -2);
  EXPECT_EQ(RoundToInt(-3.5f), -4);
  EXPECT_EQ(RoundToInt(2.51f), 3);
  EXPECT_EQ(RoundToInt(1e20f), std::numeric_limits<int>::max());
}

}  // namespace
}  // namespace fl::test
