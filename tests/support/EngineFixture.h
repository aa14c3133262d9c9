#pragma once
// A fresh headless engine per test, stepped frame by frame with a fixed step.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace fl::test {

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineConfig cfg;
    cfg.headless = true;
    cfg.fixedFrameStep = frameStep;
    cfg.seed = 1;
    engine = std::make_unique<Engine>(cfg);
  }
  void TearDown() override { engine.reset(); }

  void Step(int frames = 1) { engine->RunFrames(frames); }
  // Steps until `seconds` of unscaled time have passed.
  void StepSeconds(float seconds) { engine->RunSeconds(seconds); }

  float frameStep = 1.0f / 60.0f;
  std::unique_ptr<Engine> engine;
};

}  // namespace fl::test
