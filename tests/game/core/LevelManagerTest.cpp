// The level run controller: level-start analytics and interstitial, fights,
// armour, player movement and the look camera.
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Log.h"
#include "engine/sdk/AnalyticsStore.h"
#include "engine/sdk/SdkSettings.h"
#include "game/buildings/Armory.h"
#include "game/core/GameManager.h"
#include "game/core/LevelManager.h"
#include "game/core/SaveKeys.h"
#include "game/ui/older/UiManager.h"
#include "tests/game/level/LevelFixture.h"

namespace fl::test {
namespace {

class LevelManagerTest : public LevelFixture {
 protected:
  // Closes the test's event recording and returns what was stored. Call it last: the step has to
  // come before Close, or events that were not flushed would be missing from the rows, and Close
  // comes before Rows.
  std::vector<AnalyticsRow> Events() {
    Step();  // the end of the frame commits the unflushed events
    AnalyticsStore::Close();
    return AnalyticsStore::Rows();
  }
  static std::vector<std::string> Names(const std::vector<AnalyticsRow>& rows) {
    std::vector<std::string> out;
    for (const AnalyticsRow& r : rows) out.push_back(r.name);
    return out;
  }
};

// One row of the interstitial table: the level index, stored flag and connection going in, and the
// event names and stored flag expected afterwards. The value -1 stands for a missing key on both
// sides, which keeps "absent" apart from a stored 0.
struct AdCase {
  int levelIndex;
  int storedShowAd;  // -1: key absent
  bool online;
  std::vector<std::string> events;
  int showAdAfter;  // -1: key still absent
};

class LevelStartAdTest : public LevelManagerTest, public ::testing::WithParamInterface<AdCase> {};

// The ads wrapper is never ready in these runs, so an attempted show is refused
// and reported as failed at once.
TEST_P(LevelStartAdTest, InterstitialGating) {
  const AdCase& c = GetParam();
  SdkSettings::current().reachability = c.online ? "lan" : "none";
  SdkSettings::current().adsInitDelay = 1000;
  // Stored before the level manager exists, because it reads the flag when it starts. For -1
  // nothing is written, so the key stays truly absent.
  if (c.storedShowAd >= 0) save::Set(save::kShowAd, c.storedShowAd);
  MakeLevelList(1, c.levelIndex);
  // Present for code that looks it up, but disabled so that its own state handling does not run
  // alongside the level start.
  GameObject::Create("GameManager")->AddComponent<GameManager>()->SetEnabled(false);
  GameObject::Create("LevelManager")->AddComponent<LevelManager>();
  Log::BeginCapture();
  Step();
  const bool internetLine = Log::CapturedContains("Internet Available");
  Log::EndCapture();
  const std::vector<AnalyticsRow> rows = Events();
  EXPECT_EQ(Names(rows), c.events);
  // The log line is tied to the attempt: it appears only when ad events follow level_start, so
  // neither an unarmed start nor an offline one prints it.
  EXPECT_EQ(internetLine, c.events.size() > 1);
  if (c.showAdAfter < 0) {
    EXPECT_FALSE(save::Has(save::kShowAd));
  } else {
    EXPECT_EQ(save::Get(save::kShowAd), c.showAdAfter);
  }
  // Only the refused case has three rows. Both ad events carry identical parameters, even though
  // the second reports a failure, and neither is flushed, unlike level_start.
  if (rows.size() == 3) {
    const std::string params = "{\"ad_type\":\"Interstitial\",\"placement\":\"On_Level_Start\",\"result\":\"Start\","
                               "\"connection\":true,\"level_number\":" +
                               std::to_string(c.levelIndex) +
                               ",\"level_name\":\"Test Valley\",\"level_random\":false,\"level_type\":\"normal\"}";
    EXPECT_EQ(rows[1].params, params);
    EXPECT_EQ(rows[2].params, params);
    EXPECT_FALSE(rows[1].flush);
    EXPECT_FALSE(rows[2].flush);
  }
}

// The two possible event sequences, compared in order. The spelling, including the capital F in
// the last name, is part of what is checked.
const std::vector<std::string> kStartOnly = {"level_start"};
const std::vector<std::string> kRefused = {"level_start", "video_ads_started", "video_ads_Failed"};

// Two rules meet here. Showing needs index 2 or higher, a stored 1 and a connection: {2, 1,
// online} gives all three events, while {5, 1, offline} gives just level_start. Arming needs only
// the index: {3, 0, offline} still leaves 1 behind, whereas {1, 0, online} stays at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelStartAdTest,
    ::testing::Values(AdCase{0, -1, true, kStartOnly, -1},   // the first two levels never show it
                      AdCase{0, 1, true, kStartOnly, 1},     //
                      AdCase{1, 1, true, kStartOnly, 1},     //
                      AdCase{1, 0, true, kStartOnly, 0},     // ... nor arm it
                      AdCase{2, 0, true, kStartOnly, 1},     // started from the menu: arms the next start
                      AdCase{2, -1, true, kStartOnly, 1},    // absent reads as 0
                      AdCase{2, 1, true, kRefused, 1},       // armed and online: asked, refused, failed
                      AdCase{5, 1, false, kStartOnly, 1},    // offline: nothing
                      AdCase{3, 0, false, kStartOnly, 1}));  // offline still arms it

TEST_F(LevelManagerTest, LevelStartEventIsFlushedWithTheLevel) {
  MakeLevelList(1, 0);
  GameObject::Create("LevelManager")->AddComponent<LevelManager>();
  const std::vector<AnalyticsRow> rows = Events();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, "level_start");
  EXPECT_TRUE(rows[0].flush);
  // The whole text is compared, so the order of the fields and the absence of spaces count too.
  // The level number is the zero-based index.
  EXPECT_EQ(rows[0].params,
            R"({"level_number":0,"level_name":"Test Valley","level_random":false,"level_type":"normal"})");
}

// isInFight is the guard: a second StartFight during a fight raises nothing, and ActivateFightOver
// clears the flag so the next call counts again. The UI's own fight flag must follow the start.
TEST_F(LevelManagerTest, StartFightTwiceRaisesOnce) {
  auto* ui = GameObject::Create("UiManager")->AddComponent<UiManager>();
  auto* lm = GameObject::Create("LevelManager")->AddComponent<LevelManager>();
  int starts = 0, overs = 0;
  lm->onFightStart.Add(this, [&] { ++starts; });
  lm->onFightOver.Add(this, [&] { ++overs; });
  lm->StartFight();
  lm->StartFight();
  EXPECT_EQ(starts, 1);
  EXPECT_TRUE(lm->isInFight);
  EXPECT_TRUE(ui->fight);
  lm->ActivateFightOver();
  EXPECT_EQ(overs, 1);
  EXPECT_FALSE(lm->isInFight);
  lm->StartFight();
  EXPECT_EQ(starts, 2) << "a new fight after the last one ended";
}

TEST_F(LevelManagerTest, ArmouryWithTwoBoxesArmoursTwoAllies) {
  auto* lm = GameObject::Create("LevelManager")->AddComponent<LevelManager>();
  EXPECT_FALSE(lm->IsArmoured()) << "no armory";
  auto* armory = GameObject::Create("Armory")->AddComponent<Armory>();
  armory->currentBoxCount = 2;
  lm->SetArmory(armory);
  // Asking is also spending: each true answer takes one box. Two boxes give true, true, false and
  // leave the count at 0, so the order of these three lines matters and the call cannot be used as
  // a harmless check.
  EXPECT_TRUE(lm->IsArmoured());
  EXPECT_TRUE(lm->IsArmoured());
  EXPECT_FALSE(lm->IsArmoured());
  EXPECT_EQ(armory->currentBoxCount, 0);
}

// Nothing sets a player here, so the call has to end in the log line and not in a null access.
TEST_F(LevelManagerTest, PlayerMovementWithoutPlayerOnlyLogs) {
  auto* lm = GameObject::Create("LevelManager")->AddComponent<LevelManager>();
  Log::BeginCapture();
  lm->SetPlayerMovement(true);
  EXPECT_TRUE(Log::CapturedContains("No player loaded in level manager"));
  Log::EndCapture();
}

// Covers both directions of the look camera. Turning it on frees the target from the player so it
// can move alone; turning it off hands the target back and clears the camera's references.
TEST_F(LevelManagerTest, LookCameraDetachesTargetAndPutsItBackOnThePlayer) {
  auto* lm = GameObject::Create("LevelManager")->AddComponent<LevelManager>();
  GameObject* player = GameObject::Create("Player");
  player->transform()->SetPosition({3, 0, 7});
  lm->playerTransform = player->transform();
  GameObject* target = GameObject::Create("LookCamTarget", player->transform());
  lm->lookCamTarget = target->transform();
  GameObject* camObj = GameObject::Create("LookCam");
  lm->lookCam = camObj->AddComponent<VirtualCamera>();
  // Starts hidden, so that the active check after SetLookCamera(true) proves the call switched it
  // on.
  camObj->SetActive(false);

  lm->SetLookCamera(true);
  EXPECT_TRUE(camObj->activeSelf());
  EXPECT_EQ(target->transform()->parent(), nullptr);
  EXPECT_EQ(lm->lookCam->follow.get(), target->transform());
  EXPECT_EQ(lm->lookCam->lookAt.get(), target->transform());
  // Target and player are moved to different places on purpose. Parenting alone could leave the
  // target at (20, 0, 30), and a remembered position would give (3, 0, 7); only snapping to the
  // player's current spot gives (5, 0, 9).
  target->transform()->SetPosition({20, 0, 30});
  player->transform()->SetPosition({5, 0, 9});

  lm->SetLookCamera(false);
  EXPECT_FALSE(camObj->activeSelf());
  EXPECT_EQ(target->transform()->parent(), player->transform());
  EXPECT_EQ(target->transform()->position(), Vector3(5, 0, 9));
  EXPECT_FALSE(lm->lookCam->follow);
  EXPECT_FALSE(lm->lookCam->lookAt);
}

}  // namespace
}  // namespace fl::test
