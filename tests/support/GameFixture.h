#pragma once
// A headless engine over a fresh, private data directory: saved store, analytics
// log and SDK settings all start empty and are removed afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/prefs/DataDirectory.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/sdk/AnalyticsStore.h"
#include "engine/sdk/SdkSettings.h"

namespace fl::test {

class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/flagline-test-XXXXXX";
    dataDir = mkdtemp(tmpl);
    SdkSettings::Reset();
    DataDirectory::Set(dataDir);
    ASSERT_TRUE(PlayerPrefs::Open(dataDir));
    AnalyticsStore::Open(dataDir);
    EngineConfig cfg;
    cfg.headless = true;
    cfg.seed = seed;
    cfg.fixedFrameStep = frameStep;
    engine = std::make_unique<Engine>(cfg);
  }
  void TearDown() override {
    engine.reset();
    AnalyticsStore::Close();
    PlayerPrefs::Close();
    DataDirectory::Set("");
    SdkSettings::Reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }

  void Step(int frames = 1) { engine->RunFrames(frames); }
  void StepSeconds(float s) { engine->RunSeconds(s); }
  // Runs frames until `done` holds or `seconds` of unscaled time pass; true if it held.
  template <class F>
  bool RunUntil(F done, float seconds) {
    double end = Time::unscaledTime + seconds;
    while (Time::unscaledTime < end) {
      if (done()) return true;
      engine->Tick();
    }
    return done();
  }

  uint64_t seed = 3;
  float frameStep = 1.0f / 60.0f;
  std::string dataDir;
  std::unique_ptr<Engine> engine;
};

}  // namespace fl::test
