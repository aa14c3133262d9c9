// The --input-script format: parsing, error messages and playback timing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "engine/core/Time.h"
#include "engine/input/InputScript.h"
#include "support/EngineFixture.h"

namespace fl {
namespace {

using K = InputEvent::Kind;

TEST(InputScriptParse, GoodScriptGivesEventsInOrder) {
  const char* text =
      "# walk up, tap the button, leave\n"
      "\n"
      "0     key_down w   # comment after a command\n"
      "0.5   pointer_down 100 200\n"
      "0.75  pointer_move 120 180 2\n"
      "1.0   pointer_up 120 180 2\n"
      "1.25  axes -0.5 1\n"
      "2     tap 270 480\n"
      "2     key_up W\n"
      "3     quit";  // no newline at the end
  InputScript s;
  std::string error;
  ASSERT_TRUE(s.Parse(text, "demo.txt", &error)) << error;
  const auto& ev = s.events();
  // Ten lines of text, of which the comment and the blank line give nothing.
  ASSERT_EQ(ev.size(), 8u);

  EXPECT_EQ(ev[0].time, 0.0);
  EXPECT_EQ(ev[0].event.kind, K::KeyDown);
  EXPECT_EQ(ev[0].event.key, KeyCode::W);

  EXPECT_EQ(ev[1].event.kind, K::PointerDown);
  EXPECT_EQ(ev[1].event.pointerId, -1) << "the mouse by default";
  // The file counts y downwards and the engine upwards, on a screen 960 high: 960 - 200 = 760.
  EXPECT_EQ(ev[1].event.position, Vector2(100, 760)) << "y counted from the top in the file";

  EXPECT_EQ(ev[2].event.kind, K::PointerMove);
  EXPECT_EQ(ev[2].event.pointerId, 2);
  EXPECT_EQ(ev[2].event.position, Vector2(120, 780));
  EXPECT_EQ(ev[3].event.kind, K::PointerUp);

  EXPECT_EQ(ev[4].event.kind, K::JoystickAxes);
  EXPECT_EQ(ev[4].event.axes, Vector2(-0.5f, 1.0f));

  // A tap is stored as one flagged press; its release is not in the list but is made during
  // playback.
  EXPECT_EQ(ev[5].event.kind, K::PointerDown);
  EXPECT_TRUE(ev[5].tap);
  EXPECT_EQ(ev[5].event.position, Vector2(270, 480));
  EXPECT_EQ(ev[6].event.kind, K::KeyUp);
  // Key names ignore case: "w" and "W" give the same key.
  EXPECT_EQ(ev[6].event.key, KeyCode::W);
  EXPECT_EQ(ev[7].event.kind, K::Quit);
  EXPECT_EQ(ev[7].time, 3.0);
}

TEST(InputScriptParse, BadLinesNameTheFileLineAndProblem) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"# header\nsoon key_down w\n",
       "input script s.txt:2: expected a time in seconds (a number >= 0), found \"soon\""},
      {"-1 key_down w", "input script s.txt:1: expected a time in seconds (a number >= 0), found \"-1\""},
      {"1 key_down jump", "input script s.txt:1: unknown key \"jump\""},
      {"1 key_down", "input script s.txt:1: key_down takes a key name, found 0 arguments"},
      {"1 pointer_down 10", "input script s.txt:1: pointer_down takes <x> <y> [id], found 1 argument"},
      {"1 pointer_up 10 x", "input script s.txt:1: expected a y coordinate, found \"x\""},
      {"1 tap 600 10", "input script s.txt:1: position (600, 10) is outside the 540 x 960 screen"},
      {"1 pointer_move 5 5 12",
       "input script s.txt:1: pointer id must be -1 (the mouse) or a finger 0-9, found \"12\""},
      {"1 axes 2 0", "input script s.txt:1: horizontal axis must be a number from -1 to 1, found \"2\""},
      {"1 quit now", "input script s.txt:1: quit takes no arguments, found 1 argument"},
      {"\n\n2 quit\n1 quit\n", "input script s.txt:4: time 1 is earlier than the line before (2)"},
      {"1", "input script s.txt:1: missing a command after the time"},
      {"1 jump",
       "input script s.txt:1: unknown command \"jump\" (expected key_down, key_up, pointer_down, "
       "pointer_move, pointer_up, tap, axes or quit)"},
  };
  for (const Case& c : cases) {
    InputScript s;
    // Loads a valid event first, so the empty check below proves that a failed parse also drops
    // what was there before. The null error pointer shows that the message is optional.
    ASSERT_TRUE(s.Parse("0 key_down a", "s.txt", nullptr));
    std::string error;
    EXPECT_FALSE(s.Parse(c.text, "s.txt", &error)) << c.text;
    EXPECT_EQ(error, c.message);
    EXPECT_TRUE(s.empty()) << "a failed load keeps nothing: " << c.text;
  }
}

TEST(InputScriptParse, MissingFileIsAnError) {
  InputScript s;
  std::string error;
  EXPECT_FALSE(s.LoadFile("/nonexistent/dir/script.txt", &error));
  EXPECT_EQ(error, "input script /nonexistent/dir/script.txt: cannot open the file");
}

TEST(InputScriptParse, ADirectoryIsRefusedRatherThanPlayedAsAnEmptyScript) {
  InputScript s;
  std::string error;
  // On Linux, opening a directory as a file stream can succeed and then yield no text, which would
  // look like an empty script.
  EXPECT_FALSE(s.LoadFile("/tmp", &error));
  EXPECT_EQ(error, "input script /tmp: is a directory, not a script");
  EXPECT_TRUE(s.events().empty());
}

class InputScriptPlayerTest : public test::EngineFixture {
 protected:
  void Load(const char* text) {
    InputScript s;
    std::string error;
    ASSERT_TRUE(s.Parse(text, "test", &error)) << error;
    // The player takes the script over by move; it is played by the Step calls that follow.
    engine->GetModule<InputScriptPlayer>().SetScript(std::move(s));
  }
  // Frame number (Time::frameCount) at which `pred` first holds, stepping up to `limit` frames.
  template <class Pred>
  int64_t FirstFrame(Pred pred, int limit = 300) {
    // Steps before testing, so a second call goes on from the frame after the one the first call
    // returned.
    for (int i = 0; i < limit; ++i) {
      Step();
      if (pred()) return Time::frameCount;
    }
    // No frame has this number, so a condition that never holds fails the comparison in the test.
    return -1;
  }
};

TEST_F(InputScriptPlayerTest, EventIsSeenInTheFirstFrameWhoseTimeHasCome) {
  Load("0.5 key_down space\n1 key_up space\n");
  // With 1/60 s frames, frame 30 is the first whose time (30/60 s) reaches 0.5.
  EXPECT_EQ(FirstFrame([] { return Input::GetKeyDown(KeyCode::Space); }), 30);
  // Rounded to whole frames, because adding up 1/60 s steps leaves small errors.
  EXPECT_DOUBLE_EQ(std::round(Time::unscaledTime * 60.0), 30.0);
  // 1 s is 60 frames of 1/60 s; the search continues from frame 30.
  EXPECT_EQ(FirstFrame([] { return Input::GetKeyUp(KeyCode::Space); }), 60);
  EXPECT_TRUE(engine->GetModule<InputScriptPlayer>().finished());
}

TEST_F(InputScriptPlayerTest, TapReleasesOnTheNextFrame) {
  // Pointer id 0 is a finger, so the tap shows up as a touch and not as the mouse. 0.1 s is 6/60
  // s, hence frame 6.
  Load("0.1 tap 270 480 0\n");
  const int64_t began = FirstFrame([] { return Input::touchCount() > 0; });
  ASSERT_EQ(began, 6);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(270, 480));
  EXPECT_FALSE(engine->GetModule<InputScriptPlayer>().finished()) << "the release is still to come";
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(engine->GetModule<InputScriptPlayer>().finished());
}

TEST_F(InputScriptPlayerTest, RunsOnUnscaledTimeThroughAPause) {
  // Scaled time stands still at 0, so a player that followed it would never reach 0.25 s;
  // unscaled, that is frame 15.
  Time::timeScale = 0;
  Load("0.25 key_down escape\n");
  EXPECT_EQ(FirstFrame([] { return Input::GetKeyDown(KeyCode::Escape); }), 15);
}

TEST_F(InputScriptPlayerTest, CoordinatesFollowTheRealScreenSize) {
  Input::SetScreenSize({1080, 1920});
  // Script positions refer to a 540 x 960 screen and are doubled here: x is 135 * 2 = 270, and y
  // is 240 * 2 = 480 from the top, or 1920 - 480 = 1440 from the bottom.
  Load("0 pointer_down 135 240\n");
  Step();
  const Vector2 p = Input::mousePosition();
  // The size is static, so it is put back before the check and does not carry over into later
  // tests.
  Input::SetScreenSize({540, 960});
  EXPECT_EQ(p, Vector2(270, 1440));
}

TEST_F(InputScriptPlayerTest, QuitStopsTheRun) {
  Load("0.1 quit\n");
  // Allows 100 frames, but the quit at 0.1 s ends the run in frame 6.
  engine->RunFrames(100);
  EXPECT_TRUE(engine->quitRequested());
  EXPECT_EQ(Time::frameCount, 6);
}

TEST_F(InputScriptPlayerTest, LoadsAFile) {
  const std::string path = ::testing::TempDir() + "motion_input_script.txt";
  {
    // The inner scope closes the stream, so the text is on disk before the player reads it.
    std::ofstream out(path);
    out << "# from a file\n0 key_down a\n";
  }
  std::string error;
  ASSERT_TRUE(engine->GetModule<InputScriptPlayer>().Load(path, &error)) << error;
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
  std::remove(path.c_str());

  // The same path again, now deleted: the load must fail although it worked a moment ago.
  EXPECT_FALSE(engine->GetModule<InputScriptPlayer>().Load(path, &error));
  EXPECT_NE(error.find("cannot open"), std::string::npos);
}

}  // namespace
}  // namespace fl
