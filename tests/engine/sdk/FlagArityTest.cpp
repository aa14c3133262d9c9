#include <gtest/gtest.h>

#include "engine/sdk/SdkSettings.h"

namespace fl::test {
namespace {

// The app passes on exactly the stand-ins' arguments, so it must know which flags
// take a value.
TEST(SdkFlagArity, SwitchesValuesAndStrangers) {
  const std::pair<const char*, int> cases[] = {
      {"--no-network", 0}, {"--no-ads", 0},       {"--ads-never-ready", 0}, {"--ads-fill", 1},
      {"--ads-fill=0.5", 1}, {"--ad-duration", 1}, {"--url-handler", 1},     {"--headless", -1},
      {"--bogus", -1},     {"no-network", -1},
  };
  for (auto [flag, arity] : cases) EXPECT_EQ(SdkSettings::FlagArity(flag), arity) << flag;
}

}  // namespace
}  // namespace fl::test
