// The real binary, four levels played by the autopilot with ads on and the
// coin-doubling offer taken: what the player sees of the ads, read back from the
// trace, the log, the saved store and `flagline analytics`.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Json.h"

namespace fl::test {
namespace {

std::string RunCommand(const std::string& command, int* exitCode) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int status = pclose(p);
  if (exitCode) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(line);
  return out;
}

std::vector<JsonValue> JsonLines(const std::string& text) {
  std::vector<JsonValue> out;
  for (const std::string& line : Lines(text))
    if (auto v = JsonValue::Parse(line)) out.push_back(*v);
  return out;
}

// Parameter keys, in order, of every event the game sends.
const std::map<std::string, std::vector<std::string>>& EventTable() {
  static const std::vector<std::string> level = {"level_number", "level_name", "level_random", "level_type"};
  static const std::vector<std::string> ad = {"ad_type",      "placement",  "result",       "connection",
                                              "level_number", "level_name", "level_random", "level_type"};
  static const std::map<std::string, std::vector<std::string>> table = {
      {"level_start", level},
      {"level_finish", {"level_number", "level_name", "level_random", "level_type", "result"}},
      {"video_ads_started", ad},
      {"video_ads_watch", ad},
      {"video_ads_Failed", ad},
      {"video_ads_failed", ad},
      {"ad_impression", {"ad_platform", "ad_source", "ad_unit_name", "ad_format", "value", "currency"}},
  };
  return table;
}

class AdsRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/flagline-ads-run-XXXXXX";
    dir = mkdtemp(tmpl);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string dir;
};

TEST_F(AdsRunTest, FourLevelsWithAdsOn) {
  const std::string bin = std::string(FLAGLINE_BINARY_DIR) + "/flagline";
  int code = -1;
  const std::string out =
      RunCommand(bin +
                     " --headless --autoplay --autoplay-ads --levels 4 --seed 7 --fast --reachability lan"
                     " --data-dir " +
                     dir + " --trace " + dir + "/trace.jsonl --log " + dir + "/run.log 2>/dev/null",
                 &code);
  ASSERT_EQ(code, 0) << out;
  int won = 0;
  for (const std::string& line : Lines(out)) won += line.find(" won: game seconds ") != std::string::npos;
  EXPECT_EQ(won, 4) << out;

  std::ifstream traceFile(dir + "/trace.jsonl");
  std::stringstream traceText;
  traceText << traceFile.rdbuf();
  const std::vector<JsonValue> trace = JsonLines(traceText.str());
  auto where = [&](const std::string& kind, const std::string& name, size_t from = 0) {
    for (size_t i = from; i < trace.size(); ++i)
      if (trace[i]["kind"].AsString() == kind && trace[i]["name"].AsString() == name) return i;
    return trace.size();
  };
  std::vector<size_t> starts, finishes;
  for (size_t i = 0; i < trace.size(); ++i) {
    if (trace[i]["kind"].AsString() != "analytics") continue;
    if (trace[i]["name"].AsString() == "level_start") starts.push_back(i);
    if (trace[i]["name"].AsString() == "level_finish") finishes.push_back(i);
  }
  ASSERT_EQ(starts.size(), 4u);
  ASSERT_EQ(finishes.size(), 4u);

  // Coin doubling: one accepted video and one payment per win screen.
  int doubling = 0;
  for (const JsonValue& t : trace)
    doubling += t["name"].AsString() == "wrapper.Rewarded.done" && t["args"][0].AsString() == "Double_Coin_Bonus" &&
                t["args"][1].AsBool();
  EXPECT_EQ(doubling, 4);

  // The rate box after the win of index 2 switches the timed interstitial on.
  const size_t box = where("prefs", "ReviewBoxShown");
  EXPECT_GT(box, finishes[2]);
  EXPECT_LT(box, starts[3]);
  EXPECT_GT(where("prefs", "InterstitialActive"), finishes[2]);

  // "ShowAd" is armed at the start of index 2 and the interstitial shows at index 3, paused.
  size_t armed = trace.size();
  for (size_t i = starts[2]; i < starts[3]; ++i)
    if (trace[i]["kind"].AsString() == "prefs" && trace[i]["name"].AsString() == "ShowAd" &&
        trace[i]["args"][0].AsInt() == 1)
      armed = i;
  EXPECT_LT(armed, starts[3]);
  const size_t levelStartAd = where("ad", "wrapper.Interstitial", starts[3]);
  ASSERT_LT(levelStartAd, trace.size());
  EXPECT_EQ(trace[levelStartAd]["args"][0].AsString(), "inter_after_level");
  EXPECT_EQ(trace[levelStartAd]["args"][1].AsString(), "OK");
  EXPECT_EQ(where("ad", "wrapper.Interstitial", starts[2]), levelStartAd) << "none at index 2";
  const size_t paused = where("ad", "game.paused", levelStartAd);
  ASSERT_LT(paused, trace.size());
  EXPECT_EQ(trace[paused]["args"][1].AsDouble(), 0.0);

  // The timed interstitial 90 s of play later (game time stands still during ads).
  const size_t timed = where("ad", "wrapper.Interstitial", levelStartAd + 1);
  ASSERT_LT(timed, trace.size());
  EXPECT_EQ(trace[timed]["args"][0].AsString(), "1.5_minutes_interval");
  const double played = trace[timed]["time"].AsDouble() - trace[starts[3]]["time"].AsDouble();
  EXPECT_GT(played, 89.0);
  EXPECT_LT(played, 92.0);
  std::ifstream logFile(dir + "/run.log");
  std::stringstream logText;
  logText << logFile.rdbuf();
  EXPECT_NE(logText.str().find("Interstitial reward: gold dropped"), std::string::npos);

  // `flagline analytics`: every event is a row of the table, with its keys in order.
  const std::vector<JsonValue> events = JsonLines(RunCommand(bin + " analytics --json --data-dir " + dir, &code));
  ASSERT_EQ(code, 0);
  ASSERT_FALSE(events.empty());
  std::map<std::string, int> seen;
  for (const JsonValue& e : events) {
    const std::string name = e["name"].AsString();
    ++seen[name];
    auto row = EventTable().find(name);
    ASSERT_NE(row, EventTable().end()) << "not in the event table: " << name;
    EXPECT_EQ(e["params"].keys(), row->second) << name;
    // Revenue goes to the analytics SDK, everything else through the wrapper.
    EXPECT_EQ(e["source"].AsString(), name == "ad_impression" ? "sdk" : "wrapper") << name;
    EXPECT_EQ(e["flush"].AsBool(), name == "level_start" || name == "level_finish") << name;
    if (name.rfind("video_ads_", 0) == 0) {
      EXPECT_TRUE(e["params"]["connection"].AsBool());
      EXPECT_TRUE(e["params"]["level_number"].isInteger());
    }
  }
  EXPECT_EQ(seen["level_start"], 4);
  EXPECT_EQ(seen["level_finish"], 4);
  EXPECT_GE(seen["video_ads_watch"], 6) << "4 doublings, the level-start and the timed interstitial";
  EXPECT_EQ(seen["video_ads_Failed"] + seen["video_ads_failed"], 0);
  EXPECT_GE(seen["ad_impression"], 6);
}

}  // namespace
}  // namespace fl::test
