#pragma once
// A fresh headless engine with default SDK settings and a private data directory
// for the analytics log.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Time.h"
#include "engine/prefs/DataDirectory.h"
#include "engine/sdk/AnalyticsStore.h"
#include "engine/sdk/SdkSettings.h"
#include "support/EngineFixture.h"

namespace fl::test {

class SdkFixture : public EngineFixture {
 protected:
  void SetUp() override {
    SdkSettings::Reset();
    char tmpl[] = "/tmp/flagline-sdk-XXXXXX";
    dataDir = mkdtemp(tmpl);
    DataDirectory::Set(dataDir);
    AnalyticsStore::Open(dataDir);
    EngineFixture::SetUp();
  }
  void TearDown() override {
    EngineFixture::TearDown();
    AnalyticsStore::Close();
    DataDirectory::Set("");
    SdkSettings::Reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }
  SdkSettings& settings() { return SdkSettings::current(); }
  // Steps frames until `done` holds or `seconds` of unscaled time have passed.
  template <class F>
  bool StepUntil(F done, float seconds = 30.0f) {
    const double end = Time::unscaledTime + seconds;
    while (!done() && Time::unscaledTime < end) Step();
    return done();
  }

  std::string dataDir;
};

}  // namespace fl::test
