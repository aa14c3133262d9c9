// The window on the offscreen driver, and the translation of window events.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/EventTranslator.h"
#include "engine/platform/Platform.h"
#include "support/EngineFixture.h"

namespace fl::test {
namespace {

// Takes a window through its life cycle, first on the offscreen driver and then with no display to
// reach, and afterwards checks how raw window events become InputEvents. The window tests touch
// process-wide state: Platform::Current(), the screen size held by Input and the environment
// variables. The translator tests need no window. They feed an EventTranslator by hand and read
// the queue back through events(), which grows in call order until Clear(). SetSizes comes before
// events whose positions are checked, since scaling depends on it.
TEST(Platform, OffscreenWindowGivesAContextOfTheAskedSize) {
  // A size unlike the one asked for, so the 300x500 check below proves that Init updated Input.
  Input::SetScreenSize({1, 1});
  Platform p;
  PlatformConfig cfg;
  cfg.offscreen = true;
  cfg.width = 300;
  cfg.height = 500;
  ASSERT_TRUE(p.Init(cfg)) << p.lastError();
  EXPECT_TRUE(p.initialized());
  EXPECT_EQ(Platform::Current(), &p);
  EXPECT_EQ(p.drawableSize(), (Vector2Int{300, 500}));
  EXPECT_EQ(Input::screenSize(), Vector2(300, 500));
  // p still holds the window here, so this Init has to be refused and leave its reason in
  // lastError().
  Platform second;
  EXPECT_FALSE(second.Init(cfg)) << "one window per process";
  EXPECT_FALSE(second.lastError().empty());
  p.PumpEvents();
  p.SwapBuffers();
  EXPECT_FALSE(p.quitRequested());
  p.Shutdown();
  EXPECT_FALSE(p.initialized());
  EXPECT_EQ(Platform::Current(), nullptr);
  // And again after a shutdown.
  EXPECT_TRUE(p.Init(cfg)) << p.lastError();
}

TEST(Platform, NoDisplayFailsWithAClearMessageInsteadOfCrashing) {
  // A desktop video driver with no display to talk to.
  const char* oldDriver = getenv("SDL_VIDEODRIVER");
  // Copied at once, because the setenv and unsetenv calls below may invalidate the pointer getenv
  // returned.
  const std::string savedDriver = oldDriver ? oldDriver : "";
  const char* oldDisplay = getenv("DISPLAY");
  const std::string savedDisplay = oldDisplay ? oldDisplay : "";
  setenv("SDL_VIDEODRIVER", "x11", 1);
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  Platform p;
  PlatformConfig cfg;
  cfg.offscreen = false;
  Log::BeginCapture();
  const bool ok = p.Init(cfg);
  const std::vector<LogLine> lines = Log::EndCapture();
  // Put back before the first check, since a failing ASSERT leaves the test early.
  if (oldDriver) setenv("SDL_VIDEODRIVER", savedDriver.c_str(), 1); else unsetenv("SDL_VIDEODRIVER");
  if (oldDisplay) setenv("DISPLAY", savedDisplay.c_str(), 1);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(p.initialized());
  EXPECT_EQ(Platform::Current(), nullptr);
  EXPECT_NE(p.lastError().find("headless"), std::string::npos) << p.lastError();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().level, LogLevel::Error);
  p.PumpEvents();  // harmless without a window
  p.SwapBuffers();
  EXPECT_EQ(p.drawableSize(), (Vector2Int{0, 0}));
}

TEST(EventTranslator, MouseIsFlippedToBottomLeftAndScaledToPixels) {
  EventTranslator t;
  t.SetSizes({270, 480}, {540, 960});  // a 2x high-DPI window
  // Window y runs downwards, so (10, 0) becomes x = 10 * 2 = 20 and y = (480 - 0) * 2 = 960.
  t.MouseButton(true, 10, 0);
  t.MouseMove(135, 240);
  t.MouseButton(false, 270, 480);
  ASSERT_EQ(t.events().size(), 3u);
  const InputEvent& down = t.events()[0];
  EXPECT_EQ(down.kind, InputEvent::Kind::PointerDown);
  // The mouse has the id -1, which keeps it apart from fingers, whose ids start at 0.
  EXPECT_EQ(down.pointerId, -1);
  EXPECT_EQ(down.position, Vector2(20, 960));
  EXPECT_EQ(t.events()[1].kind, InputEvent::Kind::PointerMove);
  EXPECT_EQ(t.events()[1].position, Vector2(270, 480));
  EXPECT_EQ(t.events()[2].kind, InputEvent::Kind::PointerUp);
  EXPECT_EQ(t.events()[2].position, Vector2(540, 0));
}

TEST(EventTranslator, FingersTakeTheLowestFreeIdAndKeepIt) {
  EventTranslator t;
  t.SetSizes({540, 960}, {540, 960});
  // Finger positions are fractions of the window: 0.5 * 540 = 270, and flipped (1 - 0.25) * 960 =
  // 720.
  t.Finger(1001, TouchPhase::Began, 0.5f, 0.25f);  // id 0
  t.Finger(2002, TouchPhase::Began, 0.1f, 0.9f);   // id 1
  t.Finger(1001, TouchPhase::Ended, 0.5f, 0.25f);  // frees 0
  t.Finger(3003, TouchPhase::Began, 0.2f, 0.2f);   // takes 0 again
  t.Finger(2002, TouchPhase::Moved, 0.2f, 0.8f);
  t.Finger(4004, TouchPhase::Moved, 0.3f, 0.3f);  // never went down: ignored
  const auto& e = t.events();
  ASSERT_EQ(e.size(), 5u);
  EXPECT_EQ(e[0].pointerId, 0);
  EXPECT_EQ(e[0].position, Vector2(270, 720));
  EXPECT_EQ(e[1].pointerId, 1);
  EXPECT_EQ(e[2].kind, InputEvent::Kind::PointerUp);
  EXPECT_EQ(e[2].pointerId, 0);
  EXPECT_EQ(e[3].pointerId, 0);
  EXPECT_EQ(e[4].kind, InputEvent::Kind::PointerMove);
  EXPECT_EQ(e[4].pointerId, 1);
  // 2002 and 3003 are still down; 1001 was lifted and 4004 never counted.
  EXPECT_EQ(t.activeFingers(), 2);
}

TEST(EventTranslator, TooManyFingersAreIgnoredUntilOneLifts) {
  EventTranslator t;
  // The last two fingers find no free id and add no event.
  for (int i = 0; i < EventTranslator::MaxFingers + 2; ++i) t.Finger(100 + i, TouchPhase::Began, 0.5f, 0.5f);
  EXPECT_EQ(t.events().size(), static_cast<size_t>(EventTranslator::MaxFingers));
  // Clear empties the queue but keeps the fingers: 103 still holds id 3, its cancel frees that id,
  // and 999 takes it as the only free one.
  t.Clear();
  t.Finger(103, TouchPhase::Canceled, 0.5f, 0.5f);
  t.Finger(999, TouchPhase::Began, 0.5f, 0.5f);
  ASSERT_EQ(t.events().size(), 2u);
  EXPECT_EQ(t.events()[1].pointerId, 3);
}

TEST(EventTranslator, KeysAndQuit) {
  EventTranslator t;
  t.Key(KeyCode::Space, true);
  t.Key(KeyCode::None, true);  // keys the game has no name for
  t.Key(KeyCode::Space, false);
  t.Quit();
  const auto& e = t.events();
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].kind, InputEvent::Kind::KeyDown);
  EXPECT_EQ(e[0].key, KeyCode::Space);
  EXPECT_EQ(e[1].kind, InputEvent::Kind::KeyUp);
  EXPECT_EQ(e[2].kind, InputEvent::Kind::Quit);
}

}  // namespace
}  // namespace fl::test
