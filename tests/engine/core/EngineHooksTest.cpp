// Hooks of modules with process-wide state: run for every new engine and at the
// very start of every frame, before main-thread posts and module frame starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/MainThread.h"

namespace fl {
namespace {

std::vector<std::string>& Events() {
  static std::vector<std::string> events;
  return events;
}

class FrameStartProbe : public EngineModule {
 public:
  void OnFrameStart() override { Events().push_back("module frame start"); }
};

const bool kHooked =
    Engine::AddHooks({[] { Events().push_back("created"); }, [] { Events().push_back("frame begin"); }});

TEST(EngineHooks, RunForEveryEngineAndFirstInEveryFrame) {
  ASSERT_TRUE(kHooked);
  Events().clear();
  {
    Engine engine;
    EXPECT_EQ(Events(), (std::vector<std::string>{"created"}));
    engine.GetModule<FrameStartProbe>();
    MainThread::Post([] { Events().push_back("main-thread post"); });
    engine.Tick();
    EXPECT_EQ(Events(), (std::vector<std::string>{"created", "frame begin", "main-thread post", "module frame start"}));
  }
  Events().clear();
  Engine second;
  second.Tick();
  EXPECT_EQ(Events(), (std::vector<std::string>{"created", "frame begin"})) << "a later engine runs them too";
}

TEST(EngineHooks, EitherHookMayBeLeftOut) {
  static int frames = 0;
  Engine::AddHooks({nullptr, [] { ++frames; }});
  Engine::AddHooks({});
  Engine engine;
  engine.RunFrames(3);
  EXPECT_EQ(frames, 3);
}

}  // namespace
}  // namespace fl
