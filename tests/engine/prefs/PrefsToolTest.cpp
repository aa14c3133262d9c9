// `flagline prefs`: the listing and the guarded reset.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/prefs/DataDirectory.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsTool.h"
#include "tests/engine/prefs/TempDir.h"

namespace fl {
namespace {

// Every test gets a fresh store of four keys in three types. SetUp closes it again, so the command
// works from the directory named by --data-dir and not from a store the test still holds open.
class PrefsToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(PlayerPrefs::Open(dir.path));
    PlayerPrefs::SetInt("CurrentLevelIndex", 3);
    PlayerPrefs::SetFloat("existingUnlockAmount", 0.25f);
    PlayerPrefs::SetString("ReviewBoxShown", "BoxShown");
    // The space and the newline call for quoting and escaping: the listing must still give this
    // entry a single row.
    PlayerPrefs::SetString("odd key", "line\nbreak");
    PlayerPrefs::Close();
  }
  void TearDown() override {
    PlayerPrefs::Close();
    DataDirectory::Set("");
  }
  // Returns the exit code. Both streams are emptied first, so out and err hold the latest run
  // only; without input the command reads end of file.
  int Run(std::vector<std::string> args, const std::string& input = "") {
    std::istringstream in(input);
    out.str("");
    err.str("");
    return PrefsCommand(args, in, out, err);
  }
  test::TempDir dir;
  std::ostringstream out, err;
};

TEST_F(PrefsToolTest, ListsEveryKeyWithItsTypeAndValueSortedByKey) {
  ASSERT_EQ(Run({"--data-dir", dir.path}), 0) << err.str();
  const std::string text = out.str();
  EXPECT_NE(text.find("4 keys"), std::string::npos) << text;
  // Capitals sort before small letters, and the odd key sorts by its own first letter, not by the
  // quote printed in front of it.
  const char* rows[] = {
      "CurrentLevelIndex     int     3\n",
      "ReviewBoxShown        string  \"BoxShown\"\n",
      "existingUnlockAmount  float   0.25\n",
      "\"odd key\"             string  \"line\\nbreak\"\n",
  };
  size_t at = 0;
  for (const char* row : rows) {
    const size_t found = text.find(row);
    ASSERT_NE(found, std::string::npos) << "missing row: " << row << "in:\n" << text;
    EXPECT_GT(found, at) << "rows out of order";
    at = found;
  }
}

TEST_F(PrefsToolTest, ResetAsksFirstAndOnlyYesWipes) {
  struct Case {
    const char* answer;
    bool wipes;
  };
  // The empty answer is end of input. The wiping case must stay last, since SetUp fills the store
  // once per test and later cases would find no key.
  const Case cases[] = {{"\n", false}, {"n\n", false}, {"nope\n", false}, {"", false}, {"y\n", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("answer '") + c.answer + "'");
    ASSERT_EQ(Run({"prefs", "--reset", "--data-dir", dir.path}, c.answer), 0) << err.str();
    EXPECT_NE(out.str().find("[y/N]"), std::string::npos);
    ASSERT_TRUE(PlayerPrefs::Open(dir.path));
    EXPECT_EQ(PlayerPrefs::HasKey("CurrentLevelIndex"), !c.wipes);
    PlayerPrefs::Close();
  }
}

TEST_F(PrefsToolTest, AMissingStoreIsReportedWithoutCreatingIt) {
  test::TempDir empty;
  ASSERT_EQ(Run({"--data-dir", empty / "none"}), 0);
  EXPECT_NE(out.str().find("does not exist"), std::string::npos) << out.str();
  EXPECT_FALSE(std::filesystem::exists(empty / "none"));
}

TEST_F(PrefsToolTest, UnknownArgumentsAreAUsageError) {
  EXPECT_EQ(Run({"--frobnicate"}), 2);
  EXPECT_NE(err.str().find("usage:"), std::string::npos);
}

}  // namespace
}  // namespace fl
