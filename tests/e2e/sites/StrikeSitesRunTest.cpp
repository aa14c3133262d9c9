// The real game played by the autopilot for three levels: the nuke fires and
// explodes, a drone flies and bombs, and the truck carries the base on every
// tile change, as the log, the trace and the summary lines show.
#include <gtest/gtest.h>

#include <string>

#include "autopilot/AutoPilot.h"
#include "content/Content.h"
#include "content/scenes/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "engine/sdk/SdkSettings.h"
#include "game/core/GameSettings.h"
#include "support/AutoPilotFixture.h"

namespace fl::test {
namespace {

class StrikeSitesRunTest : public AutoPilotFixture {
 protected:
  StrikeSitesRunTest() { levelsToWin = 3; }
  void BeforeBoot() override {
    Log::BeginCapture();
    Trace::BeginCapture();
  }
  void TearDown() override {
    Trace::EndCapture();
    Log::EndCapture();
    AutoPilotFixture::TearDown();
  }
};

TEST_F(StrikeSitesRunTest, ThreeLevelsUseTheNukeTheDroneAndTheTruck) {
  ASSERT_TRUE(RunUntil([] { return AutoPilot::instance && AutoPilot::instance->finished(); }, 3000));
  AutoPilot* bot = AutoPilot::instance.get();
  ASSERT_EQ(bot->exitCode, 0);
  ASSERT_EQ(bot->results.size(), 3u);
  int nukes = 0, drones = 0, trips = 0;
  for (const AutoPilotResult& r : bot->results) {
    EXPECT_EQ(r.outcome, AutoPilotResult::Outcome::Won) << r.Line();
    EXPECT_GE(r.truckTrips, 1) << r.Line();
    EXPECT_NE(r.Line().find(", truck trips "), std::string::npos);
    nukes += r.nukes;
    drones += r.drones;
    trips += r.truckTrips;
  }
  EXPECT_GE(nukes, 1);
  EXPECT_GE(drones, 1);
  EXPECT_TRUE(Log::CapturedContains("Calculating launch angle"));
  EXPECT_TRUE(Log::CapturedContains("Nuke Exploded"));
  EXPECT_TRUE(Log::CapturedContains("CurrentDroneSet"));
  const std::vector<std::string> trace = Trace::EndCapture();
  auto traced = [&](const std::string& sound) {
    for (const std::string& line : trace)
      if (line.find("\"sound\"") != std::string::npos && line.find("\"" + sound + "\"") != std::string::npos)
        return true;
    return false;
  };
  EXPECT_TRUE(traced("ExplosionNuke"));
  EXPECT_TRUE(traced("DroneDestroy"));
  EXPECT_TRUE(traced("ExplosionNormal"));
}

}  // namespace
}  // namespace fl::test
