// The saved store: values, types and keys survive reopening the file; a kill loses
// nothing committed; a bad file is moved aside; a bad directory is one clear error.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <set>

#include <sqlite3.h>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/prefs/DataDirectory.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/sdk/AnalyticsStore.h"
#include "tests/engine/prefs/KilledWriter.h"
#include "tests/engine/prefs/TempDir.h"

namespace fl {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Drives the process-wide PlayerPrefs store against a real prefs.db in a temporary directory. Most
// tests write, call Reopen() and read again, so that the values must come from the file and not
// from memory. Others damage or replace the file, kill a writing child process or make the
// directory unusable, then check what is kept, logged and still usable. Because there is one store
// per process, a test closes it before it swaps the file, forks or moves to another directory. The
// BadFile makers build their bytes in a scratch directory, and the parameterised test plants them
// as prefs.db.
class PlayerPrefsTest : public ::testing::Test {
 protected:
  // A failed ASSERT here makes GoogleTest skip the test body, so the tests can rely on an open
  // store.
  void SetUp() override { ASSERT_TRUE(PlayerPrefs::Open(dir.path)); }
  void TearDown() override {
    // TearDown runs before the fixture's members are destroyed, so the store lets go of its file
    // while dir still exists.
    PlayerPrefs::Close();
    DataDirectory::Set("");
  }
  // Closing drops what the store holds in memory, so reads after this show what reached the file.
  void Reopen() {
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir.path));
  }
  // Lists the bad files that were moved away, by name without the directory. A write-ahead log
  // moved along with its database is left out, so one incident counts as one file.
  std::vector<std::string> AsideFiles() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir.path)) {
      const std::string name = e.path().filename().string();
      // rfind with position 0 matches only at the start of the name, which makes it a prefix test.
      if (name.rfind("prefs.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos) out.push_back(name);
    }
    return out;
  }
  TempDir dir;
};

TEST_F(PlayerPrefsTest, IntegersRoundTripAcrossReopening) {
  const std::pair<const char*, int32_t> cases[] = {{"zero", 0},
                                                   {"one", 1},
                                                   {"negative", -42},
                                                   {"max", std::numeric_limits<int32_t>::max()},
                                                   {"min", std::numeric_limits<int32_t>::min()}};
  for (const auto& [key, value] : cases) PlayerPrefs::SetInt(key, value);
  Reopen();
  for (const auto& [key, value] : cases) {
    EXPECT_TRUE(PlayerPrefs::HasKey(key)) << key;
    // The fallback 12345 is not among the stored values, so a lost key cannot pass for a kept one.
    EXPECT_EQ(PlayerPrefs::GetInt(key, 12345), value) << key;
  }
}

TEST_F(PlayerPrefsTest, FloatsRoundTripBitForBit) {
  // Values that a detour through decimal text or a plain == would blur: -0.0f equals 0.0f, for
  // instance, and only the bit comparison below tells them apart.
  const std::pair<const char*, float> cases[] = {
      {"fraction", 0.1f},
      {"progress", 0.6666667f},
      {"negativeZero", -0.0f},
      {"tiny", std::numeric_limits<float>::denorm_min()},
      {"huge", std::numeric_limits<float>::max()},
      {"infinity", std::numeric_limits<float>::infinity()},
  };
  for (const auto& [key, value] : cases) PlayerPrefs::SetFloat(key, value);
  // Kept out of the table because only being NaN is checked for it, not the exact bits.
  PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  Reopen();
  for (const auto& [key, value] : cases) {
    const float got = PlayerPrefs::GetFloat(key, 99.0f);
    EXPECT_EQ(std::memcmp(&got, &value, sizeof got), 0) << key << " read back as " << got;
  }
  EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan", 1.0f)));
}

TEST_F(PlayerPrefsTest, StringsRoundTripByteForByte) {
  const std::string big(100000, 'x');
  // The entry with the embedded zero byte is built with an explicit length of 3; code that treated
  // it as a C string would give back just "a". The quoted SQL has to come back as plain data.
  const std::pair<std::string, std::string> cases[] = {
      {"ReviewBoxShown", "BoxShown"},
      {"empty", ""},
      {"blanks", "  two  spaces  "},
      {"unicode", "Grüne Wiese \xE2\x9C\x93"},
      {"quotes", "it's \"quoted\"; DROP TABLE prefs;--"},
      {"nul", std::string("a\0b", 3)},
      {"big", big},
  };
  for (const auto& [key, value] : cases) PlayerPrefs::SetString(key, value);
  Reopen();
  for (const auto& [key, value] : cases) EXPECT_EQ(PlayerPrefs::GetString(key, "default"), value) << key;
}

TEST_F(PlayerPrefsTest, AbsentKeysGiveTheDefaults) {
  EXPECT_FALSE(PlayerPrefs::HasKey("CurrentLevelIndex"));
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevelIndex"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("Music", 1), 1);
  EXPECT_EQ(PlayerPrefs::GetFloat("existingUnlockAmount"), 0.0f);
  EXPECT_EQ(PlayerPrefs::GetFloat("existingUnlockAmount", 0.5f), 0.5f);
  EXPECT_EQ(PlayerPrefs::GetString("ReviewBoxShown"), "");
  EXPECT_EQ(PlayerPrefs::GetString("ReviewBoxShown", "none"), "none");
  // Reading does not create the key.
  EXPECT_FALSE(PlayerPrefs::HasKey("Music"));
}

TEST_F(PlayerPrefsTest, KeysAreCaseSensitive) {
  PlayerPrefs::SetInt("Level", 5);
  PlayerPrefs::SetInt("level", 2);
  Reopen();
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 5);
  EXPECT_EQ(PlayerPrefs::GetInt("level"), 2);
  EXPECT_FALSE(PlayerPrefs::HasKey("LEVEL"));
  // Deleting must respect case as well, so the neighbour spelled "Level" has to survive.
  PlayerPrefs::DeleteKey("level");
  EXPECT_TRUE(PlayerPrefs::HasKey("Level"));
  EXPECT_FALSE(PlayerPrefs::HasKey("level"));
}

TEST_F(PlayerPrefsTest, ReadingAsAnotherTypeGivesTheDefault) {
  PlayerPrefs::SetInt("asInt", 7);
  PlayerPrefs::SetFloat("asFloat", 2.5f);
  PlayerPrefs::SetString("asString", "12");
  // The first pass reads what was just written; the Reopen at the end of the body makes the second
  // pass read from the file.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "from memory" : "after reopening");
    EXPECT_EQ(PlayerPrefs::GetFloat("asInt", -1.0f), -1.0f);
    EXPECT_EQ(PlayerPrefs::GetString("asInt", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetInt("asFloat", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("asFloat", "d"), "d");
    // The text "12" looks like a number but is not converted: the stored type decides.
    EXPECT_EQ(PlayerPrefs::GetInt("asString", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetFloat("asString", -1.0f), -1.0f);
    EXPECT_TRUE(PlayerPrefs::HasKey("asString"));
    Reopen();
  }
}

TEST_F(PlayerPrefsTest, WritingAnotherTypeReplacesTheValue) {
  PlayerPrefs::SetInt("CurrentSkinIndex", 3);
  PlayerPrefs::SetString("CurrentSkinIndex", "three");
  Reopen();
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentSkinIndex", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetString("CurrentSkinIndex"), "three");
  // One entry shows that the second write replaced the integer and did not add a second row for
  // the same key.
  ASSERT_EQ(PlayerPrefs::Entries().size(), 1u);
  EXPECT_EQ(PlayerPrefs::Entries()[0].type, PrefsType::String);
}

TEST_F(PlayerPrefsTest, DeletesAreKeptAcrossReopening) {
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::SetInt("b", 2);
  PlayerPrefs::SetString("c", "3");
  PlayerPrefs::DeleteKey("a");
  // Deleting an absent key must be harmless to the others.
  PlayerPrefs::DeleteKey("never-there");
  Reopen();
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);
  PlayerPrefs::DeleteAll();
  // Checked before and after reopening, so the wipe has to reach both memory and file.
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
  Reopen();
  EXPECT_TRUE(PlayerPrefs::Entries().empty());
  // The store still takes writes after a wipe.
  PlayerPrefs::SetInt("b", 9);
  Reopen();
  EXPECT_EQ(PlayerPrefs::GetInt("b"), 9);
}

TEST_F(PlayerPrefsTest, EveryWriteIsTraced) {
  Trace::BeginCapture();
  PlayerPrefs::SetInt("Music", 0);
  PlayerPrefs::SetFloat("existingUnlockAmount", 0.25f);
  PlayerPrefs::SetString("ReviewBoxShown", "BoxShown");
  PlayerPrefs::SetInt("Music", 0);  // unchanged values are still writes of the game
  PlayerPrefs::DeleteKey("Music");
  const std::vector<std::string> lines = Trace::EndCapture();
  // Five calls give five lines: neither the repeated value nor the delete is merged or dropped.
  ASSERT_EQ(lines.size(), 5u);
  const char* expected[] = {
      R"("kind":"prefs","name":"Music","args":[0])",
      R"("kind":"prefs","name":"existingUnlockAmount","args":[0.25])",
      R"("kind":"prefs","name":"ReviewBoxShown","args":["BoxShown"])",
      R"("kind":"prefs","name":"Music","args":[0])",
      R"("kind":"prefs","name":"Music","args":[null])",
  };
  // Searches for a fragment, so other fields in the trace line do not matter.
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_NE(lines[i].find(expected[i]), std::string::npos) << lines[i];
}

TEST_F(PlayerPrefsTest, OpensLazilyInTheDataDirectory) {
  // With the fixture's store closed, the SetInt below has to open one by itself, and to create the
  // nested directories on the way.
  PlayerPrefs::Close();
  TempDir other;
  DataDirectory::Set(other / "nested/data");
  PlayerPrefs::SetInt("firsttime", 0);
  EXPECT_TRUE(PlayerPrefs::isPersistent());
  EXPECT_EQ(PlayerPrefs::path(), other / "nested/data/prefs.db");
  EXPECT_TRUE(std::filesystem::exists(other / "nested/data/prefs.db"));
  PlayerPrefs::Close();
  EXPECT_TRUE(PlayerPrefs::HasKey("firsttime"));  // reopened lazily from the same file
}

// A child process writes keys one by one and reports each write through a pipe
// once the call has returned; it is killed mid-loop. Every reported write must be
// in the file.
TEST_F(PlayerPrefsTest, KillingTheWriterLosesNothingCommitted) {
  // An SQLite connection must not be carried across a fork, so the parent closes its own and the
  // child opens another.
  PlayerPrefs::Close();
  const test::KilledWriter w = test::RunAndKill(300, [&](auto report) {
    // _exit ends the child without running the test program's exit handlers. The parent then sees
    // a normal exit, so w.killed is false.
    if (!PlayerPrefs::Open(dir.path)) _exit(3);
    for (int32_t i = 0; i < 1000000; ++i) {
      PlayerPrefs::SetInt("key" + std::to_string(i), i);
      PlayerPrefs::SetString("last", std::to_string(i));
      // Reported only after both writes have returned, so each reported number is a promise that
      // its key is in the file.
      report(i);
    }
  });
  ASSERT_TRUE(w.killed) << "the writer finished before it was killed";
  ASSERT_GE(w.reported.size(), 300u);
  const std::vector<int32_t>& reported = w.reported;

  ASSERT_TRUE(PlayerPrefs::Open(dir.path));
  // Steps count from 0, so the default -1 can only mean a missing key.
  for (int32_t i : reported) ASSERT_EQ(PlayerPrefs::GetInt("key" + std::to_string(i), -1), i) << "lost write " << i;
  // The kill may land after a write but before its report: with 412 reported last, the file may
  // already say 413. It must never say less.
  EXPECT_GE(std::stoi(PlayerPrefs::GetString("last", "-1")), reported.back());
}

// One way for prefs.db to be bad. The name becomes part of the test name, so it must be unique and
// made of letters and digits; make returns the file's bytes and may use scratch for building them.
struct BadFile {
  const char* name;
  std::string (*make)(const TempDir& scratch);
};

std::string GarbageText(const TempDir&) { return "this is not a saved store\n"; }

// Uses the process-wide store itself, so the caller must have closed its own first. 2000 values of
// 200 bytes make about 400000 bytes, so cutting the file in half keeps a good header but loses
// many pages.
std::string TruncatedStore(const TempDir& scratch) {
  PlayerPrefs::Open(scratch.path);
  for (int i = 0; i < 2000; ++i) PlayerPrefs::SetString("key" + std::to_string(i), std::string(200, 'v'));
  PlayerPrefs::Save();
  // Only prefs.db itself is read below, so the store is closed before its bytes are taken.
  PlayerPrefs::Close();
  std::string bytes = ReadFile(scratch / "prefs.db");
  return bytes.substr(0, bytes.size() / 2);
}

// The explicit length 16 keeps the zero byte that ends the SQLite signature. With 84 filler bytes
// that gives 100, the size of a database header, so the signature is right and the remaining
// fields are nonsense.
std::string HeaderOnly(const TempDir&) { return std::string("SQLite format 3\0", 16) + std::string(84, '\x7f'); }

// A sound SQLite file of another format: the analytics log.
std::string AnotherFormat(const TempDir& scratch) {
  AnalyticsStore::Open(scratch.path);
  AnalyticsStore::Append("wrapper", "level_start", "{}", true);
  AnalyticsStore::Close();
  return ReadFile(scratch / "analytics.db");
}

// A database made by hand with the store's application id and schema version but
// its own layout, as a tool or another program might leave it.
std::string HandMade(const TempDir& scratch, const char* sql) {
  const std::string path = scratch / "handmade.db";
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // Both numbers have to follow the store's own. If they drifted apart, these files could be
  // refused for their numbers and the layouts would go untested.
  const std::string all = std::string("PRAGMA application_id=1179406406; PRAGMA user_version=1;") + sql;
  char* msg = nullptr;
  EXPECT_EQ(sqlite3_exec(db, all.c_str(), nullptr, nullptr, &msg), SQLITE_OK) << (msg ? msg : "");
  // The message stays null on success, and sqlite3_free accepts null.
  sqlite3_free(msg);
  sqlite3_close(db);
  return ReadFile(path);
}

// SQLite allows NULL in a TEXT primary key unless NOT NULL is given, so this one table holds both
// a row without a type and a row without a key.
std::string NullType(const TempDir& scratch) {
  return HandMade(scratch,
                  "CREATE TABLE prefs(key TEXT PRIMARY KEY, type, value);"
                  "INSERT INTO prefs VALUES('CurrentLevelIndex', NULL, 3), (NULL, 'int', 1);");
}
// The row itself is well formed; the fault lies in the table, where nothing stops a key from
// appearing twice.
std::string NoPrimaryKey(const TempDir& scratch) {
  return HandMade(scratch,
                  "CREATE TABLE prefs(key TEXT NOT NULL, type TEXT NOT NULL, value);"
                  "INSERT INTO prefs VALUES('level', 'int', 2);");
}
// Key and type are as expected, but there is no column to read a value from.
std::string MissingColumn(const TempDir& scratch) {
  return HandMade(scratch,
                  "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL);"
                  "INSERT INTO prefs VALUES('level', 'int');");
}
// Shares only the table's name with the store.
std::string OtherColumns(const TempDir& scratch) {
  return HandMade(scratch, "CREATE TABLE prefs(name TEXT, data BLOB); INSERT INTO prefs VALUES('x', x'00ff');");
}

// Deriving from the fixture gives the parameterised test Reopen() and AsideFiles(), while the
// separate class keeps its cases in a suite of their own.
class BadStoreFileTest : public PlayerPrefsTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadStoreFileTest, IsMovedAsideAndAFreshStoreWorks) {
  // Comes first because make may open the store on scratch, and because prefs.db must not be
  // replaced under an open connection.
  PlayerPrefs::Close();
  TempDir scratch;
  const std::string bytes = GetParam().make(scratch);
  WriteFile(dir / "prefs.db", bytes);

  Log::BeginCapture();
  std::string error;
  // Open reports success: a bad file is recovered from, not passed on as a failure.
  ASSERT_TRUE(PlayerPrefs::Open(dir.path, &error)) << error;
  const std::vector<LogLine> lines = Log::EndCapture();

  const std::vector<std::string> aside = AsideFiles();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadFile(dir / aside[0]), bytes) << "the bad file must be kept as it was";
  // prefs.db.corrupt-YYYYMMDD-HHMMSS
  EXPECT_EQ(aside[0].size(), std::string("prefs.db.corrupt-20240101-120000").size()) << aside[0];
  // The Error line may stand anywhere among the captured lines, but level and file name must match
  // in the same one.
  bool reported = false;
  for (const LogLine& l : lines)
    reported = reported || (l.level == LogLevel::Error && l.text.find(aside[0]) != std::string::npos);
  EXPECT_TRUE(reported) << "an error line must name where the file went";

  EXPECT_TRUE(PlayerPrefs::Entries().empty());
  PlayerPrefs::SetInt("CurrentLevelIndex", 4);
  // A second open runs the acceptance checks on the fresh file; had they failed, another file
  // would be moved aside and the count below would be 2.
  Reopen();
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevelIndex"), 4);
  EXPECT_EQ(AsideFiles().size(), 1u) << "the fresh store must be accepted on the next open";
}

// The last argument names each case after its BadFile, so a failure shows "Garbage" and not an
// index.
INSTANTIATE_TEST_SUITE_P(Files, BadStoreFileTest,
                         ::testing::Values(BadFile{"Garbage", GarbageText}, BadFile{"Truncated", TruncatedStore},
                                           BadFile{"HeaderOnly", HeaderOnly}, BadFile{"AnotherFormat", AnotherFormat},
                                           BadFile{"NullType", NullType}, BadFile{"NoPrimaryKey", NoPrimaryKey},
                                           BadFile{"MissingColumn", MissingColumn},
                                           BadFile{"OtherColumns", OtherColumns}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerPrefsTest, AnEmptyFileBecomesAFreshStoreWithoutComplaint) {
  PlayerPrefs::Close();
  // SQLite takes a file of zero length as a new database, so there is nothing here to rescue.
  WriteFile(dir / "prefs.db", "");
  Log::BeginCapture();
  ASSERT_TRUE(PlayerPrefs::Open(dir.path));
  const std::vector<LogLine> lines = Log::EndCapture();
  EXPECT_TRUE(AsideFiles().empty());
  for (const LogLine& l : lines) EXPECT_NE(l.level, LogLevel::Error) << l.text;
  PlayerPrefs::SetInt("x", 1);
  Reopen();
  EXPECT_EQ(PlayerPrefs::GetInt("x"), 1);
}

TEST_F(PlayerPrefsTest, AnUnusableDirectoryIsOneClearErrorAndValuesLiveInMemory) {
  PlayerPrefs::Close();
  // A plain file stands where a parent directory is needed, so creating the path fails even for
  // root, which permission bits would not ensure.
  WriteFile(dir / "plainfile", "x");
  const std::string bad = dir / "plainfile/data";
  auto errorLines = [](const std::vector<LogLine>& lines) {
    int n = 0;
    for (const LogLine& l : lines) n += l.level == LogLevel::Error;
    return n;
  };

  // What the app calls at start-up.
  DataDirectory::Set(bad);
  std::string error;
  EXPECT_FALSE(DataDirectory::Ensure(&error));
  EXPECT_NE(error.find("Cannot create data directory " + bad), std::string::npos) << error;

  // An explicit open hands the reason to its caller.
  Log::BeginCapture();
  // Cleared so that the text left by Ensure cannot satisfy the check on Open's own message.
  error.clear();
  EXPECT_FALSE(PlayerPrefs::Open(bad, &error));
  // The caller already has the reason, so logging it too would report it twice.
  EXPECT_EQ(errorLines(Log::EndCapture()), 0);
  EXPECT_NE(error.find(bad), std::string::npos) << error;
  // Closed again so that the next write goes through the lazy open.
  PlayerPrefs::Close();

  // A lazy open says it once, then the game goes on from memory.
  Log::BeginCapture();
  // This write triggers the failing open and its one Error line; the write and the read after it
  // must stay quiet.
  PlayerPrefs::SetInt("Sound", 0);
  PlayerPrefs::SetInt("Music", 0);
  EXPECT_EQ(PlayerPrefs::GetInt("Sound", 1), 0);
  const std::vector<LogLine> lines = Log::EndCapture();
  EXPECT_EQ(errorLines(lines), 1);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines[0].text.find(bad), std::string::npos) << lines[0].text;
  // Open but not persistent is how the store shows that it works from memory alone.
  EXPECT_TRUE(PlayerPrefs::isOpen());
  EXPECT_FALSE(PlayerPrefs::isPersistent());
}

TEST_F(PlayerPrefsTest, AReadOnlyDirectoryIsReportedByEnsure) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write into read-only directories";
  const std::string ro = dir / "readonly";
  std::filesystem::create_directory(ro);
  // Read and enter stay allowed, so only the missing write permission can make Ensure fail.
  std::filesystem::permissions(ro, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  // TearDown drops this override, even if a check below fails.
  DataDirectory::Set(ro);
  std::string error;
  EXPECT_FALSE(DataDirectory::Ensure(&error));
  EXPECT_NE(error.find("is not writable"), std::string::npos) << error;
  // Gives the owner full rights again, so no read-only directory is left behind for cleanup.
  std::filesystem::permissions(ro, std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace fl
