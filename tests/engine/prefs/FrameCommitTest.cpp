// Writes made during a frame reach the file together when the frame ends: another
// reader sees none of them mid-frame and all of them after it, and a writer killed
// at any moment keeps every frame it finished.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include <sqlite3.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/engine/prefs/KilledWriter.h"
#include "tests/engine/prefs/TempDir.h"

namespace fl {
namespace {

using test::TempDir;

// The int stored under `key` as another connection reads the file; -1 when absent.
int ReadFromFile(const TempDir& dir, const std::string& key) {
  sqlite3* db = nullptr;
  int out = -1;
  if (sqlite3_open_v2((dir / "prefs.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st) == SQLITE_ROW) out = sqlite3_column_int(st, 0);
      sqlite3_finalize(st);
    }
  }
  sqlite3_close(db);
  return out;
}

// Pays out coins in Update (one write each) and looks at the file in LateUpdate.
class Payout : public Behaviour {
 public:
  const TempDir* dir = nullptr;
  int coins = 0;
  int seenMidFrame = -2;
  void Update() override {
    for (int i = 0; i < 3; ++i) PlayerPrefs::SetInt("Coins", ++coins);
    PlayerPrefs::SetInt("Frame", coins / 3);
  }
  void LateUpdate() override { seenMidFrame = ReadFromFile(*dir, "Coins"); }
};

class FrameCommitTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(PlayerPrefs::Open(dir.path)); }
  void TearDown() override { PlayerPrefs::Close(); }
  TempDir dir;
};

TEST_F(FrameCommitTest, AFramesWritesReachTheFileWhenItEnds) {
  Engine engine;
  PlayerPrefs::SetInt("Coins", 0);  // outside a frame: on disk before the call returns
  EXPECT_EQ(ReadFromFile(dir, "Coins"), 0);
  Payout* payout = GameObject::Create("Chest")->AddComponent<Payout>();
  payout->dir = &dir;
  engine.Tick();
  EXPECT_EQ(payout->seenMidFrame, 0) << "held until the frame ends";
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 3) << "the game reads what it wrote at once";
  EXPECT_EQ(ReadFromFile(dir, "Coins"), 3);
  EXPECT_EQ(ReadFromFile(dir, "Frame"), 1);

  // Between frames a write is committed at once again.
  PlayerPrefs::SetInt("Between", 7);
  EXPECT_EQ(ReadFromFile(dir, "Between"), 7);
  engine.Tick();
  EXPECT_EQ(payout->seenMidFrame, 3);
  EXPECT_EQ(ReadFromFile(dir, "Coins"), 6);
}

// A write's trace line means its value reached the file: a held write is traced
// when the frame's commit has been made, not when the game wrote it.
TEST_F(FrameCommitTest, HeldWritesAreTracedWhenTheFrameCommits) {
  Engine engine;
  struct Writer : Behaviour {
    const TempDir* dir = nullptr;
    size_t linesMidFrame = 99;
    int onDiskMidFrame = -2;
    void Update() override {
      PlayerPrefs::SetInt("Coins", 5);
      PlayerPrefs::DeleteKey("Gone");
    }
    void LateUpdate() override {
      onDiskMidFrame = ReadFromFile(*dir, "Coins");
      linesMidFrame = Trace::EndCapture().size();
      Trace::BeginCapture();
    }
  };
  Writer* w = GameObject::Create("Writer")->AddComponent<Writer>();
  w->dir = &dir;
  Trace::BeginCapture();
  engine.Tick();
  const std::vector<std::string> lines = Trace::EndCapture();
  EXPECT_EQ(w->onDiskMidFrame, -1);
  EXPECT_EQ(w->linesMidFrame, 0u) << "traced before the value was in the file";
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find(R"("kind":"prefs","name":"Coins","args":[5])"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find(R"("kind":"prefs","name":"Gone","args":[null])"), std::string::npos) << lines[1];
  EXPECT_EQ(ReadFromFile(dir, "Coins"), 5);
}

TEST_F(FrameCommitTest, WritesLeftWhenTheEngineGoesAreKept) {
  {
    Engine engine;
    engine.Tick();
    // A write from inside a frame whose end never comes (the engine is torn down).
    struct Late : Behaviour {
      void Update() override { PlayerPrefs::SetInt("Late", 5); }
    };
    GameObject::Create("Late")->AddComponent<Late>();
    engine.Tick();
  }
  EXPECT_EQ(ReadFromFile(dir, "Late"), 5);
}

// A child runs frames that each write a value and report the frame once Tick has
// returned; it is killed mid-run. Every reported frame must be in the file.
TEST_F(FrameCommitTest, KillingTheWriterLosesNoFinishedFrame) {
  PlayerPrefs::Close();
  const test::KilledWriter w = test::RunAndKill(200, [&](auto report) {
    if (!PlayerPrefs::Open(dir.path)) _exit(3);
    Engine engine;
    struct Writer : Behaviour {
      int32_t frame = 0;
      void Update() override {
        PlayerPrefs::SetInt("frame" + std::to_string(frame), frame);
        PlayerPrefs::SetInt("last", frame);
      }
    };
    Writer* writer = GameObject::Create("Writer")->AddComponent<Writer>();
    for (; writer->frame < 1000000; ++writer->frame) {
      engine.Tick();
      report(writer->frame);
    }
  });
  ASSERT_TRUE(w.killed) << "the writer finished before it was killed";
  ASSERT_GE(w.reported.size(), 200u);
  const std::vector<int32_t>& reported = w.reported;

  ASSERT_TRUE(PlayerPrefs::Open(dir.path));
  for (int32_t i : reported) ASSERT_EQ(PlayerPrefs::GetInt("frame" + std::to_string(i), -1), i) << "lost frame " << i;
  EXPECT_GE(PlayerPrefs::GetInt("last", -1), reported.back());
}

}  // namespace
}  // namespace fl
