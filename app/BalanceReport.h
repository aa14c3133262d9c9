#pragma once
// The balance lab's figures: one row per run, per-level statistics against the
// campaign's targets, and the files they are written to (runs.csv, the text
// summary, the gnuplot script and data, report.html).
#include <array>
#include <string>
#include <vector>

namespace fl::app {

// The building kinds the autopilot books its payments to, in its record's order.
inline constexpr std::array<const char*, 7> kSpentKinds = {"barracks", "unlock",    "upgrade", "gun",
                                                           "armory",   "collector", "levelup"};

// One run: the first attempt at `level` with `seed`, as the child's record tells it.
struct BalanceRun {
  int level = 0;  // from 1
  std::string name;
  unsigned seed = 0;
  std::string result = "failed";  // "won", "lost", "gave up"; "failed" when no attempt was recorded
  int attempts = 0;               // attempts the child made (a lost level is tried again)
  int exitCode = -1;              // the child's exit code; -1 when it did not exit normally
  double gameSeconds = 0;
  int silverPicked = 0;
  int goldPicked = 0;
  int goldBanked = 0;   // change of the saved gold over the level (chest withdrawals count against it)
  int goldCarried = 0;  // gold on the figure at the result: what the level's end pays into the bank
  std::array<int, kSpentKinds.size()> spent{};  // levelup is gold, the rest silver
  int spentOtherSilver = 0;
  int spentOtherGold = 0;
  int kills = 0;
  int alliesLost = 0;
  int healthLeft = 0;
  int healthMax = 0;
  int nukes = 0;
  int drones = 0;
  int boxes = 0;
  int storageCoins = 0;
  int truckTrips = 0;

  bool won() const { return result == "won"; }
  int earned() const { return silverPicked + goldPicked; }
  int totalSpent() const;
};

// Reads a child's --record file (one JSON object per attempt, in play order) into
// one run per level met: that level's first attempt, with the attempts counted.
// False with `error` set when the file is missing, holds no attempt, or a line is
// not a record.
bool ReadRecords(const std::string& path, unsigned seed, std::vector<BalanceRun>& out, std::string& error);

// The campaign's targets for one level.
struct BalanceTargets {
  double minWinShare = 0.9;  // share of runs won at the first attempt
  double minSeconds = 120;   // median game seconds of the won runs
  double maxSeconds = 360;
};

// Figures of one level over its runs; the time and coin figures are of won runs.
struct LevelFigures {
  int level = 0;
  std::string name;
  int runs = 0;
  int wins = 0;
  int failed = 0;  // runs without a record
  double minSeconds = 0, q1Seconds = 0, medianSeconds = 0, q3Seconds = 0, maxSeconds = 0;
  double medianEarned = 0, medianSpent = 0, medianBanked = 0;  // banked: paid in at the level's end
  double medianAllies = 0, minAllies = 0, maxAllies = 0;
  double medianKills = 0, medianHealth = 0;
  int runsBankingGold = 0;  // runs (any result) whose end paid gold into the bank
  // Target checks.
  bool winMet = false;
  bool timeMet = false;
  bool bankMet = false;
  std::string flags;  // "LOST", "SHORT", "LONG", "NO GOLD", "NEVER WON", space-separated
};

std::vector<LevelFigures> Summarise(const std::vector<BalanceRun>& runs, const BalanceTargets& targets);

// The whole report; every writer returns false with `error` on a file it cannot write.
bool WriteRunsCsv(const std::string& path, const std::vector<BalanceRun>& runs, std::string& error);
// The one-screen table with the targets line.
std::string SummaryText(const std::vector<LevelFigures>& levels, const BalanceTargets& targets);
// levels.dat and charts.gp in `dir`; gnuplot run in `dir` draws the charts named by ChartFiles().
bool WriteChartInputs(const std::string& dir, const std::vector<LevelFigures>& levels, const BalanceTargets& targets,
                      std::string& error);
const std::vector<std::string>& ChartFiles();
// report.html in `dir`: the targets, the charts (when `charts` is true) and the per-level table.
bool WriteHtml(const std::string& dir, const std::vector<LevelFigures>& levels, const BalanceTargets& targets,
               bool charts, const std::string& note, const std::string& command, std::string& error);

}  // namespace fl::app
