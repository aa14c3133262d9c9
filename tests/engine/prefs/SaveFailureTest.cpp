// Writes that cannot reach the file: the value stays owed and is retried, the
// failure is said once, and nothing is reported as saved that is not in the file.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/engine/prefs/TempDir.h"
#include "tests/support/DiskFullVfs.h"

namespace fl {
namespace {

using test::TempDir;

class SaveFailureTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(PlayerPrefs::Open(dir.path)); }
  void TearDown() override {
    disk.SetFull(false);
    PlayerPrefs::Close();
  }
  // Closes and reopens the file on a disk with room again.
  void Reopen() {
    disk.SetFull(false);
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir.path));
  }
  static int ErrorLines(const std::vector<LogLine>& lines) {
    int n = 0;
    for (const LogLine& l : lines) n += l.level == LogLevel::Error;
    return n;
  }
  test::DiskFullVfs disk;  // before the store opens, so the file goes through it
  TempDir dir;
};

TEST_F(SaveFailureTest, AValueWrittenOnAFullDiskReachesTheFileOnceThereIsRoom) {
  PlayerPrefs::SetInt("CurrentLevelIndex", 2);
  disk.SetFull(true);
  Log::BeginCapture();
  PlayerPrefs::SetInt("CurrentLevelIndex", 3);
  PlayerPrefs::SetInt("GoldCoins", 40);
  PlayerPrefs::SetInt("GoldCoins", 41);
  const std::vector<LogLine> lines = Log::EndCapture();
  ASSERT_GT(disk.refusedWrites(), 0) << "the fault never reached the store";

  EXPECT_TRUE(PlayerPrefs::saveFailing());
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevelIndex"), 3) << "the game goes on with what it wrote";
  EXPECT_EQ(ErrorLines(lines), 1) << "a run of failures is said once";
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines[0].text.find(dir / "prefs.db"), std::string::npos) << lines[0].text;
  EXPECT_NE(lines[0].text.find("full"), std::string::npos) << "the reason: " << lines[0].text;

  // Room again: writing the very same value must still reach the file.
  disk.SetFull(false);
  PlayerPrefs::SetInt("CurrentLevelIndex", 3);
  EXPECT_FALSE(PlayerPrefs::saveFailing());
  EXPECT_TRUE(PlayerPrefs::saveError().empty());
  Reopen();
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevelIndex"), 3);
  EXPECT_EQ(PlayerPrefs::GetInt("GoldCoins"), 41);
}

TEST_F(SaveFailureTest, OwedDeletesAndWipesAreReplayedInOrder) {
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::SetInt("b", 2);
  disk.SetFull(true);
  PlayerPrefs::DeleteKey("a");
  PlayerPrefs::SetInt("c", 3);
  disk.SetFull(false);
  PlayerPrefs::SetInt("d", 4);
  Reopen();
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);
  EXPECT_EQ(PlayerPrefs::GetInt("c"), 3);
  EXPECT_EQ(PlayerPrefs::GetInt("d"), 4);

  disk.SetFull(true);
  PlayerPrefs::DeleteAll();
  PlayerPrefs::SetString("e", "after the wipe");
  disk.SetFull(false);
  PlayerPrefs::Save();
  Reopen();
  ASSERT_EQ(PlayerPrefs::Entries().size(), 1u);
  EXPECT_EQ(PlayerPrefs::GetString("e"), "after the wipe");
}

TEST_F(SaveFailureTest, ClosingRetriesAndSaysWhatWasLost) {
  disk.SetFull(true);
  PlayerPrefs::SetInt("solidlvl", 5);
  disk.SetFull(false);
  PlayerPrefs::Close();  // at exit: the owed write goes through
  ASSERT_TRUE(PlayerPrefs::Open(dir.path));
  EXPECT_EQ(PlayerPrefs::GetInt("solidlvl"), 5);

  disk.SetFull(true);
  PlayerPrefs::SetInt("solidlvl", 6);
  PlayerPrefs::SetInt("flaglvl", 1);
  Log::BeginCapture();
  PlayerPrefs::Close();
  const std::vector<LogLine> lines = Log::EndCapture();
  ASSERT_EQ(ErrorLines(lines), 1);
  EXPECT_NE(lines.back().text.find("2 unsaved changes"), std::string::npos) << lines.back().text;
  disk.SetFull(false);
  ASSERT_TRUE(PlayerPrefs::Open(dir.path));
  EXPECT_EQ(PlayerPrefs::GetInt("solidlvl"), 5) << "the file holds the last value that was saved";
  EXPECT_FALSE(PlayerPrefs::HasKey("flaglvl"));
  EXPECT_FALSE(PlayerPrefs::saveFailing());
}

}  // namespace
}  // namespace fl
