// The --trace stream: one valid JSON object per line, with frame, time, kind,
// name and arguments, captured in tests with or without a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include <unistd.h>

#include "engine/core/Time.h"
#include "engine/core/Trace.h"

namespace fl {
namespace {

std::filesystem::path TempDir() {
  // The process id keeps test runs going on at the same time out of each other's files.
  return std::filesystem::temp_directory_path() / ("flagline_trace_test_" + std::to_string(::getpid()));
}

std::string TempPath(const std::string& name) {
  // Made on each call, because TearDown removes the whole directory after a test.
  std::filesystem::create_directories(TempDir());
  return (TempDir() / name).string();
}

class TraceTest : public ::testing::Test {
 protected:
  // Trace and Time are static, so they are reset here, which also happens when an ASSERT has ended
  // a test early. The file is closed before its directory is removed.
  void TearDown() override {
    Trace::EndCapture();
    Trace::Close();
    Time::frameCount = 0;
    Time::time = 0.0;
    std::filesystem::remove_all(TempDir());
  }
};

TEST_F(TraceTest, CaptureEnablesTracingWithoutAFile) {
  EXPECT_FALSE(Trace::enabled());
  Trace::BeginCapture();
  EXPECT_TRUE(Trace::enabled());
  Time::frameCount = 12;
  Time::time = 0.2;
  Trace::Emit("callback", "onTileWon", "[2]");
  Trace::Emit("scene", "Gameplay");
  std::vector<std::string> lines = Trace::EndCapture();
  EXPECT_FALSE(Trace::enabled());

  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], R"({"frame":12,"time":0.2,"kind":"callback","name":"onTileWon","args":[2]})");
  auto second = nlohmann::json::parse(lines[1]);
  EXPECT_EQ(second["kind"], "scene");
  EXPECT_EQ(second["name"], "Gameplay");
  EXPECT_TRUE(second["args"].is_array());
  // Without arguments the key is still written, as an empty array, so readers need not test for
  // it.
  EXPECT_TRUE(second["args"].empty());
}

TEST_F(TraceTest, TimeIsWrittenWithUpToSixDecimals) {
  // Rounded to six decimals with trailing zeros dropped: 1/60 = 0.01666666... becomes 0.016667,
  // and 0.0000001 rounds down to a plain 0.
  const std::pair<double, std::string> cases[] = {
      {0.0, "0"}, {0.2, "0.2"}, {12.0, "12"}, {1.0 / 60.0, "0.016667"}, {1234.5, "1234.5"}, {0.0000001, "0"},
  };
  Trace::BeginCapture();
  for (auto& [t, text] : cases) {
    Time::time = t;
    Trace::Emit("state", "x");
  }
  std::vector<std::string> lines = Trace::EndCapture();
  ASSERT_EQ(lines.size(), std::size(cases));
  for (size_t i = 0; i < lines.size(); ++i) {
    // The closing comma is part of the match, so an expected "0" does not pass on "0.2".
    EXPECT_NE(lines[i].find("\"time\":" + cases[i].second + ","), std::string::npos) << lines[i];
    auto j = nlohmann::json::parse(lines[i]);
    // Rounding to six decimals is off by at most 0.0000005, which is inside this tolerance.
    EXPECT_NEAR(j["time"].get<double>(), cases[i].first, 1e-6);
  }
}

TEST_F(TraceTest, FileGetsOneParsableLinePerEmit) {
  std::string path = TempPath("trace.jsonl");
  ASSERT_TRUE(Trace::Open(path));
  EXPECT_TRUE(Trace::enabled());
  Time::frameCount = 3;
  Time::time = 0.05;
  Trace::Emit("prefs", "SetInt", TraceArgs("level", 4));
  Trace::Emit("sound", "hurt \"loud\"", TraceArgs(0.5f, true));
  // Lines are flushed as they are written.
  {
    // Read while the trace is still open, so the line must have reached the file without Close.
    std::ifstream in(path);
    std::string first;
    ASSERT_TRUE(std::getline(in, first));
    auto j = nlohmann::json::parse(first);
    EXPECT_EQ(j["frame"], 3);
    EXPECT_DOUBLE_EQ(j["time"].get<double>(), 0.05);
    EXPECT_EQ(j["kind"], "prefs");
    EXPECT_EQ(j["name"], "SetInt");
    EXPECT_EQ(j["args"], nlohmann::json::parse(R"(["level",4])"));
  }
  Trace::Close();
  EXPECT_FALSE(Trace::enabled());
  // Must leave no line: the count below stays at 2.
  Trace::Emit("sound", "after close");

  std::ifstream in(path);
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1]["name"], "hurt \"loud\"");
  EXPECT_EQ(lines[1]["args"], nlohmann::json::parse("[0.5,true]"));
}

TEST_F(TraceTest, OpenFailsForAnUnwritablePath) {
  // TempPath makes only the test's own directory, so missing_dir does not exist and the file
  // cannot be created.
  EXPECT_FALSE(Trace::Open(TempPath("missing_dir") + "/deeper/trace.jsonl"));
  EXPECT_FALSE(Trace::enabled());
}

TEST_F(TraceTest, JsonStringEscapesAndKeepsUtf8) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", R"("plain")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"back\\slash", R"("back\\slash")"},
      {"line\nbreak\ttab", R"("line\u000abreak\u0009tab")"},
      {std::string("nul\0x", 5), R"("nul\u0000x")"},
      {"\x1f", R"("\u001f")"},
      {"h\xC3\xA9llo \xE2\x9C\x93", "\"h\xC3\xA9llo \xE2\x9C\x93\""},
  };
  for (auto& [in, expected] : cases) {
    std::string out;
    TraceJsonString(out, in);
    EXPECT_EQ(out, expected);
    EXPECT_EQ(nlohmann::json::parse(out).get<std::string>(), in);
  }
}

TEST_F(TraceTest, ConcurrentEmittersWriteWholeLines) {
  std::string path = TempPath("threads.jsonl");
  ASSERT_TRUE(Trace::Open(path));
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      // Each line carries its thread number, a running index and 40 equal letters ('c' for thread
      // 2), so text mixed in from another thread would show.
      for (int i = 0; i < 300; ++i) Trace::Emit("analytics", "worker", TraceArgs(t, i, std::string(40, 'a' + t)));
    });
  }
  // All emitters have to finish before Close, or their last lines would be lost.
  for (auto& th : threads) th.join();
  Trace::Close();

  std::ifstream in(path);
  int count = 0;
  // Threads may interleave freely, but the lines of one thread must keep their order, so each has
  // its own expected index.
  int next[4] = {};
  for (std::string line; std::getline(in, line); ++count) {
    // With exceptions off, a broken line gives a discarded value, and the assertion can print it.
    auto j = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << line;
    int t = j["args"][0];
    EXPECT_EQ(j["args"][1].get<int>(), next[t]++);
    EXPECT_EQ(j["args"][2], std::string(40, 'a' + t));
  }
  // 4 threads with 300 lines each.
  EXPECT_EQ(count, 1200);
}

}  // namespace
}  // namespace fl
