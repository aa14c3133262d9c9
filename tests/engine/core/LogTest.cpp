// The engine log: capture for tests, the --log file format, echo filtering and
// many threads writing at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace fl {
namespace {

// The process id keeps test programs that run at the same time out of each other's files.
std::filesystem::path TempDir() {
  return std::filesystem::temp_directory_path() / ("flagline_log_test_" + std::to_string(::getpid()));
}

// Creates the directory on every call, because TearDown deletes it after each test.
std::string TempPath(const std::string& name) {
  std::filesystem::create_directories(TempDir());
  return (TempDir() / name).string();
}

// Returns the lines without their line ends; a file that can't be opened gives an empty list.
std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The log settings and the clock are process-wide, so each test starts from frame 0, time 0 and no
// echo, and hands back the defaults afterwards.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEchoToStderr(false);
    Time::frameCount = 0;
    Time::time = 0.0;
  }
  void TearDown() override {
    // The file is closed before its directory is removed further down.
    Log::CloseFile();
    Log::EndCapture();
    Log::SetEchoToStderr(true);
    Log::SetMinimumEcho(LogLevel::Normal);
    Time::frameCount = 0;
    Time::time = 0.0;
    std::filesystem::remove_all(TempDir());
  }
};

TEST_F(LogTest, CaptureKeepsLevelTextFrameAndTime) {
  // Logged too early to be captured; the check for it below must find nothing.
  Log::Info("before capture");
  Log::BeginCapture();
  Time::frameCount = 12;
  Time::time = 3.25;
  Log::Info("No player loaded in level manager");
  Time::frameCount = 13;
  Log::Warning("careful");
  LogError("Audio not found, Audio Name: boom");

  // Looks at the capture without ending it: the next message is still added, and EndCapture
  // returns all four lines.
  std::vector<LogLine> sofar = Log::Captured();
  ASSERT_EQ(sofar.size(), 3u);
  EXPECT_TRUE(Log::CapturedContains("Audio Name: boom"));
  EXPECT_FALSE(Log::CapturedContains("before capture"));
  Log::Info("still capturing");

  std::vector<LogLine> lines = Log::EndCapture();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].level, LogLevel::Normal);
  EXPECT_EQ(lines[0].text, "No player loaded in level manager");
  EXPECT_EQ(lines[0].frame, 12);
  EXPECT_DOUBLE_EQ(lines[0].gameTime, 3.25);
  EXPECT_EQ(lines[1].level, LogLevel::Warning);
  EXPECT_EQ(lines[1].frame, 13);
  EXPECT_EQ(lines[2].level, LogLevel::Error);
  EXPECT_EQ(lines[3].text, "still capturing");

  Log::Info("after capture");
  // Ending the capture also empties it, and later messages are not collected.
  EXPECT_TRUE(Log::Captured().empty());
  EXPECT_FALSE(Log::CapturedContains("after capture"));
}

TEST_F(LogTest, FileLinesCarryFrameGameTimeAndLevel) {
  struct Case {
    LogLevel level;
    int64_t frame;
    double time;
    std::string text;
    std::string expected;
  };
  // Time is rounded to three decimals, so 1.23456 becomes 1.235. A line break inside a message is
  // written as a backslash and an n, which keeps one message on one line of the file.
  const Case cases[] = {
      {LogLevel::Normal, 0, 0.0, "Level Won", "0 0.000 INFO Level Won"},
      {LogLevel::Warning, 42, 1.23456, "low fuel", "42 1.235 WARN low fuel"},
      {LogLevel::Error, 7200, 120.0004, "Reached end", "7200 120.000 ERROR Reached end"},
      {LogLevel::Normal, 5, 0.5, "two\nlines", "5 0.500 INFO two\\nlines"},
  };
  std::string path = TempPath("format.log");
  ASSERT_TRUE(Log::OpenFile(path));
  for (const Case& c : cases) {
    Time::frameCount = c.frame;
    Time::time = c.time;
    Log::Write(c.level, c.text);
  }
  // Each line is on disk as soon as it is written, before the file is closed.
  std::vector<std::string> lines = ReadLines(path);
  ASSERT_EQ(lines.size(), std::size(cases));
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], cases[i].expected);
  Log::CloseFile();
  Log::Info("not in the file");
  // The message after CloseFile must not have reached the file, so the count is unchanged.
  EXPECT_EQ(ReadLines(path).size(), std::size(cases));
}

TEST_F(LogTest, OpenFileFailsForAnUnwritablePath) {
  // TempPath creates only the test's own directory, so "no_such_dir" doesn't exist and the file
  // can't be created inside it.
  EXPECT_FALSE(Log::OpenFile(TempPath("no_such_dir") + "/sub/x.log"));
  Log::BeginCapture();
  Log::Info("still works");
  EXPECT_EQ(Log::EndCapture().size(), 1u);
}

// The minimum level applies to stderr alone: of three messages one is echoed, while the capture
// and the file each get all three.
TEST_F(LogTest, MinimumEchoFiltersStderrOnly) {
  std::string path = TempPath("echo.log");
  ASSERT_TRUE(Log::OpenFile(path));
  Log::SetEchoToStderr(true);
  Log::SetMinimumEcho(LogLevel::Error);
  Log::BeginCapture();
  testing::internal::CaptureStderr();
  Log::Info("quiet info");
  Log::Warning("quiet warning");
  Log::Error("loud error");
  // Also ends the stderr capture, which must happen before another one can begin below.
  std::string echoed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(echoed.find("quiet"), std::string::npos) << echoed;
  EXPECT_NE(echoed.find("loud error"), std::string::npos) << echoed;
  EXPECT_EQ(Log::EndCapture().size(), 3u);
  EXPECT_EQ(ReadLines(path).size(), 3u);

  Log::SetEchoToStderr(false);
  testing::internal::CaptureStderr();
  // An error passes the minimum level that is still set, so only the echo switch can hold it back.
  Log::Error("silenced");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(LogTest, ConcurrentWritersProduceWholeLines) {
  constexpr int kThreads = 4;
  constexpr int kLines = 500;
  // Longer lines make it more likely that writers cut into each other if the log doesn't keep them
  // apart.
  const std::string padding(60, 'x');
  std::string path = TempPath("threads.log");
  ASSERT_TRUE(Log::OpenFile(path));
  Log::BeginCapture();
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is copied because the loop variable changes; the padding can be a
    // reference because it outlives the joined threads.
    threads.emplace_back([t, &padding] {
      for (int i = 0; i < kLines; ++i) {
        Log::Info("thread " + std::to_string(t) + " line " + std::to_string(i) + " " + padding);
      }
    });
  }
  for (auto& th : threads) th.join();
  Log::CloseFile();
  EXPECT_EQ(Log::EndCapture().size(), static_cast<size_t>(kThreads * kLines));

  std::vector<std::string> lines = ReadLines(path);
  ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLines));
  // Matches a whole line from start to end, so two mixed messages can't pass. Frame 0 and time
  // 0.000 come from SetUp.
  const std::regex shape("^0 0\\.000 INFO thread ([0-9]) line ([0-9]+) x{60}$");
  // Holds the line number expected next from each thread. Threads may interleave freely, but each
  // one has to count up from 0 without gaps.
  int next[kThreads] = {};
  for (const std::string& line : lines) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, shape)) << line;
    int t = std::stoi(m[1]);
    // Stops before a bad thread number could index past the array.
    ASSERT_LT(t, kThreads);
    // Lines of one thread keep that thread's order.
    EXPECT_EQ(std::stoi(m[2]), next[t]++);
  }
  // Catches lines missing at the end of a thread's run, which the order check alone would not
  // notice.
  for (int n : next) EXPECT_EQ(n, kLines);
}

}  // namespace
}  // namespace fl
