// The balance lab's figures: target thresholds, quartiles, flags, the CSV's
// quoting, and reading the bot's record files.
#include "app/BalanceReport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fl::app {
namespace {

// Builds a run whose defaults meet the targets when it is won within the time band, so a test
// changes just the figure it is about. The CSV test spells these values out in its expected row:
// with 5 carried, goldBanked is 5 - 20 = -15.
BalanceRun MakeRun(int level, unsigned seed, const char* result, double seconds, int carried = 5) {
  BalanceRun r;
  r.level = level;
  r.name = "L" + std::to_string(level);
  r.seed = seed;
  r.result = result;
  r.attempts = 1;
  r.gameSeconds = seconds;
  r.goldCarried = carried;
  r.goldBanked = carried - 20;  // the chest paid for a level-up during the level
  r.silverPicked = 30;
  r.spent[0] = 10;
  r.spent[6] = 4;
  r.spentOtherSilver = 1;
  return r;
}

// A file that cannot be opened yields an empty string, so the caller's own expectation reports the
// failure.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Gives each test a temporary folder with the test's name in it, so files of different tests do
// not mix, and removes it with its contents afterwards.
class BalanceFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("balance-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = (dir / name).string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the path is handed to a reader.
    std::ofstream(path) << text;
    return path;
  }
  std::filesystem::path dir;
};

// The win target sits at exactly 90 %: 18 of 20 meets it, 17 of 20 does not.
TEST(BalanceSummary, WinTargetThreshold) {
  struct Case {
    int wins, runs;
    bool met;
  } cases[] = {{18, 20, true}, {17, 20, false}, {20, 20, true}, {9, 10, true}, {1, 2, false}, {0, 3, false}};
  for (const Case& c : cases) {
    std::vector<BalanceRun> runs;
    // The first c.wins seeds win and the rest lose; the 200 seconds lie inside the time band, so
    // only the win target varies.
    for (int s = 1; s <= c.runs; ++s) runs.push_back(MakeRun(1, s, s <= c.wins ? "won" : "lost", 200));
    const auto levels = Summarise(runs, BalanceTargets{});
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].wins, c.wins);
    EXPECT_EQ(levels[0].winMet, c.met) << c.wins << " of " << c.runs;
    // The flag must be there exactly when the target is missed. No win at all has its own wording:
    // 0 of 3 reads NEVER WON, while 17 of 20 reads LOST.
    EXPECT_EQ(levels[0].flags.find(c.wins == 0 ? "NEVER WON" : "LOST") != std::string::npos, !c.met) << levels[0].flags;
  }
}

// Durations count won runs only; quartiles interpolate between neighbours.
TEST(BalanceSummary, DurationOfWonRunsWithQuartiles) {
  // With four won times the quartile positions are 0.75, 1.5 and 2.25 steps from the first: 100 +
  // 0.75 * 100 = 175, then 250 and 325. Counting the lost run would move the median to 300 and the
  // maximum to 5000.
  std::vector<BalanceRun> runs = {MakeRun(3, 1, "won", 100), MakeRun(3, 2, "won", 200), MakeRun(3, 3, "won", 300),
                                  MakeRun(3, 4, "won", 400), MakeRun(3, 5, "lost", 5000)};
  const LevelFigures f = Summarise(runs, BalanceTargets{}).at(0);
  EXPECT_DOUBLE_EQ(f.minSeconds, 100);
  EXPECT_DOUBLE_EQ(f.q1Seconds, 175);
  EXPECT_DOUBLE_EQ(f.medianSeconds, 250);
  EXPECT_DOUBLE_EQ(f.q3Seconds, 325);
  EXPECT_DOUBLE_EQ(f.maxSeconds, 400);
  EXPECT_TRUE(f.timeMet);
}

TEST(BalanceSummary, TimeBandFlags) {
  // One won run is its own median, so each case sets the median directly. Both ends of the band
  // belong to it: 120 and 360 pass, one second beyond either is flagged.
  struct Case {
    double median;
    const char* flag;  // "" = in the band
  } cases[] = {{119, "SHORT"}, {120, ""}, {360, ""}, {361, "LONG"}};
  for (const Case& c : cases) {
    const LevelFigures f = Summarise({MakeRun(2, 1, "won", c.median)}, BalanceTargets{}).at(0);
    EXPECT_EQ(f.timeMet, *c.flag == 0) << c.median;
    // Inside the band the flags must be entirely empty, which also needs the win and gold targets
    // met; MakeRun's defaults see to that.
    if (*c.flag)
      EXPECT_NE(f.flags.find(c.flag), std::string::npos) << c.median << ": " << f.flags;
    else
      EXPECT_EQ(f.flags, "") << c.median;
  }
}

// The level's end must pay gold into the bank in more than half of the runs. What
// counts is the gold carried at the result, not the change of the saved gold: a
// level-up paid from the chest during the level makes that change negative while
// the level still banked what the figure brought home.
TEST(BalanceSummary, BankedGoldInMostRuns) {
  struct Case {
    std::vector<int> carried;
    // More than half is strict: 2 of 3 meets it, 1 of 2 does not. The amount plays no part, so a
    // single run carrying 5 among three still misses.
    bool met;
  } cases[] = {{{1, 1, 0}, true}, {{1, 0}, false}, {{0, 0, 0}, false}, {{0, 0, 5}, false}, {{2, 3, 4, 0}, true}};
  for (const Case& c : cases) {
    std::vector<BalanceRun> runs;
    unsigned seed = 1;
    // MakeRun sets goldBanked to b - 20, negative in every case here, so a summary that judged by
    // goldBanked would fail the cases expected to be met.
    for (int b : c.carried) runs.push_back(MakeRun(4, seed++, "won", 200, b));
    const LevelFigures f = Summarise(runs, BalanceTargets{}).at(0);
    EXPECT_EQ(f.bankMet, c.met) << ::testing::PrintToString(c.carried);
    EXPECT_EQ(f.flags.find("NO GOLD") != std::string::npos, !c.met) << f.flags;
  }
}

TEST(BalanceSummary, LevelsInOrderAndTargetsLineNamesMisses) {
  // Given out of order to show the sorting. Level 7 is won but its 500 seconds exceed the 360
  // allowed; level 6 has no won run, so it misses both the win and the time target.
  std::vector<BalanceRun> runs = {MakeRun(7, 1, "won", 500), MakeRun(5, 1, "won", 200), MakeRun(6, 1, "failed", 0)};
  const auto levels = Summarise(runs, BalanceTargets{});
  ASSERT_EQ(levels.size(), 3u);
  EXPECT_EQ(levels[0].level, 5);
  EXPECT_EQ(levels[2].level, 7);
  EXPECT_NE(levels[1].flags.find("FAILED"), std::string::npos);
  const std::string text = SummaryText(levels, BalanceTargets{});
  EXPECT_NE(text.find("target won at the first attempt in at least 90 % of runs: NOT MET (levels 6)"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("target median 2-6 game minutes: NOT MET (levels 6, 7)"), std::string::npos) << text;
}

// Consecutive levels that miss a target are named as a range.
TEST(BalanceSummary, MissedLevelsAsRanges) {
  std::vector<BalanceRun> runs;
  // Only level 11 carries gold, so it alone meets the gold target. Levels 1 to 4 collapse into a
  // range, while the pair 8 and 9 stays listed singly. The newline in the expected text proves
  // that nothing, such as 11, follows the 9.
  for (int level : {1, 2, 3, 4, 6, 8, 9, 11}) runs.push_back(MakeRun(level, 1, "won", 200, level == 11 ? 1 : 0));
  const std::string text = SummaryText(Summarise(runs, BalanceTargets{}), BalanceTargets{});
  EXPECT_NE(text.find("target gold banked in most runs: NOT MET (levels 1-4, 6, 8, 9)\n"), std::string::npos) << text;
  EXPECT_NE(text.find("target won at the first attempt in at least 90 % of runs: met\n"), std::string::npos) << text;
}

TEST_F(BalanceFiles, CsvQuotesNames) {
  BalanceRun r = MakeRun(1, 3, "gave up", 12.5);
  r.name = "Kings \"Road\", east";
  const std::string path = (dir / "runs.csv").string();
  std::string error;
  ASSERT_TRUE(WriteRunsCsv(path, {r}, error)) << error;
  std::istringstream lines(ReadAll(path));
  std::string header, row;
  std::getline(lines, header);
  std::getline(lines, row);
  // The name is quoted as a whole because of its comma, and its inner quotes are doubled. After
  // the seconds come silver and gold figures, then the seven spent entries from 10 to 4. Searching
  // from position 0 checks the start of the row only, leaving later columns open.
  EXPECT_EQ(row.rfind("1,\"Kings \"\"Road\"\", east\",3,gave up,1,12.50,30,0,-15,5,10,0,0,0,0,0,4,1,0,", 0), 0u) << row;
}

TEST_F(BalanceFiles, CsvToAFolderThatIsNotThereFails) {
  std::string error;
  // The folder "no" was never created, and the writer is expected to fail rather than create it.
  // The run list is empty, so the path is the only cause of failure.
  EXPECT_FALSE(WriteRunsCsv((dir / "no" / "runs.csv").string(), {}, error));
  EXPECT_NE(error.find("no/runs.csv"), std::string::npos) << error;
}

// A record file holds every attempt in play order: each level's first attempt is
// its run, later attempts at the same level only count.
TEST_F(BalanceFiles, RecordsGiveOneRunPerLevelWithAttempts) {
  // Every line claims attempt 1, so the expected count of 3 can come only from counting repeated
  // levels, not from that field.
  auto line = [](int level, const char* result, double seconds) {
    char buf[700];
    std::snprintf(buf, sizeof buf,
                  "{\"level\":%d,\"name\":\"N%d\",\"result\":\"%s\",\"attempt\":1,\"game_seconds\":%.1f,"
                  "\"silver_picked\":3,\"gold_picked\":2,\"gold_carried\":0,\"gold_banked\":1,\"kills\":4,"
                  "\"allies_lost\":5,\"health_left\":6,\"health_max\":50,\"nukes\":1,\"drones\":0,\"boxes\":2,"
                  "\"storage_coins\":0,\"truck_trips\":1,\"direct_steering_met\":0,\"factory_tanks_met\":0,"
                  "\"spent\":{\"barracks\":1,\"unlock\":2,\"upgrade\":0,\"gun\":0,\"armory\":0,\"collector\":0,"
                  "\"levelup\":2,\"other_silver\":0,\"other_gold\":0}}\n",
                  level, level, result, seconds);
    return std::string(buf);
  };
  const std::string path =
      Write("r.jsonl", line(1, "won", 130) + line(2, "lost", 90) + line(2, "lost", 95) + line(2, "won", 240));
  std::vector<BalanceRun> runs;
  std::string error;
  // The records hold no seed, so the 7 passed here must turn up in the runs. Level 2 was played
  // three times, at 90, 95 and 240 seconds: its run keeps the first result, "lost" at 90, although
  // the last attempt was won.
  ASSERT_TRUE(ReadRecords(path, 7, runs, error)) << error;
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].level, 1);
  EXPECT_EQ(runs[0].attempts, 1);
  EXPECT_EQ(runs[1].level, 2);
  EXPECT_EQ(runs[1].result, "lost");
  EXPECT_DOUBLE_EQ(runs[1].gameSeconds, 90);
  EXPECT_EQ(runs[1].attempts, 3);
  EXPECT_EQ(runs[1].seed, 7u);
  EXPECT_EQ(runs[1].spent[1], 2);
  // Barracks 1, unlock 2 and levelup 2 add up to 5.
  EXPECT_EQ(runs[1].totalSpent(), 5);
  EXPECT_EQ(runs[1].healthLeft, 6);
}

TEST_F(BalanceFiles, BadRecordsAreRefusedWithTheLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "holds no attempt"},
      {"{\"level\":1}\n", "line 1"},
      {"not json\n", "line 1 is not a JSON object"},
  };
  for (const Case& c : cases) {
    std::vector<BalanceRun> runs;
    std::string error;
    EXPECT_FALSE(ReadRecords(Write("bad.jsonl", c.text), 1, runs, error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    // A refused file must leave the caller's list as it was, here empty.
    EXPECT_TRUE(runs.empty());
  }
  std::vector<BalanceRun> runs;
  std::string error;
  // A missing file gets a different message from an empty one, so the two can be told apart.
  EXPECT_FALSE(ReadRecords((dir / "missing.jsonl").string(), 1, runs, error));
  EXPECT_NE(error.find("no record"), std::string::npos) << error;
}

// The report shows the charts only when they were drawn, and escapes names.
TEST_F(BalanceFiles, HtmlReferencesChartsOnlyWhenDrawn) {
  std::vector<BalanceRun> runs = {MakeRun(1, 1, "won", 200)};
  runs[0].name = "<Fort & Hill>";
  const auto levels = Summarise(runs, BalanceTargets{});
  std::string error;
  // No chart is drawn in this test: the flag alone decides whether the page refers to the images.
  ASSERT_TRUE(WriteHtml(dir.string(), levels, BalanceTargets{}, true, "", "cmd", error)) << error;
  std::string html = ReadAll((dir / "report.html").string());
  for (const std::string& chart : ChartFiles())
    EXPECT_NE(html.find("<img src=\"" + chart + "\""), std::string::npos) << chart;
  EXPECT_NE(html.find("&lt;Fort &amp; Hill&gt;"), std::string::npos);
  // The escaped name being present is not enough; the raw one must not appear anywhere else on the
  // page.
  EXPECT_EQ(html.find("<Fort"), std::string::npos);
  // This overwrites the first report, so the checks below see only the page without charts.
  ASSERT_TRUE(WriteHtml(dir.string(), levels, BalanceTargets{}, false, "no charts today", "cmd", error)) << error;
  html = ReadAll((dir / "report.html").string());
  EXPECT_EQ(html.find("<img"), std::string::npos);
  EXPECT_NE(html.find("no charts today"), std::string::npos);
}

// A level nobody won has no times: its chart row is missing data, not zeros.
TEST_F(BalanceFiles, ChartDataMarksNeverWonLevelsMissing) {
  const auto levels = Summarise({MakeRun(1, 1, "won", 180), MakeRun(2, 1, "lost", 50)}, BalanceTargets{});
  std::string error;
  ASSERT_TRUE(WriteChartInputs(dir.string(), levels, BalanceTargets{}, error)) << error;
  std::istringstream dat(ReadAll((dir / "levels.dat").string()));
  std::string comment, one, two;
  std::getline(dat, comment);
  std::getline(dat, one);
  std::getline(dat, two);
  // The chart data is in minutes: 180 seconds become 3.000, and a single won run makes its five
  // time figures equal.
  EXPECT_EQ(one.rfind("1 100.0 3.000 3.000 3.000 3.000 3.000 ", 0), 0u) << one;
  EXPECT_EQ(two, "2 0.0 - - - - - - - - - - -");
  const std::string gp = ReadAll((dir / "charts.gp").string());
  for (const std::string& chart : ChartFiles()) EXPECT_NE(gp.find("set output '" + chart + "'"), std::string::npos);
  // The plotting script has to declare the dash as missing data, or the never-won rows would not
  // be read as gaps.
  EXPECT_NE(gp.find("set datafile missing '-'"), std::string::npos);
}

}  // namespace
}  // namespace fl::app
