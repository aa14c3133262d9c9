#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/buildings/NukeBuilding.h"
#include "game/buildings/NukeBullet.h"
#include "game/buildings/NukeTrigger.h"
#include "tests/game/buildings/SitesFixture.h"

namespace fl::test {
namespace {

constexpr float kDeg = 57.29578f;

TEST(LaunchAngleTest, HighArcThroughTheTarget) {
  const struct {
    float d, h, v;
    float degrees;  // negative: out of reach
  } cases[] = {
      {20, 0, 20, 75.32f},     // the high arc, not the low one of about 14.7
      {40.77f, 0, 20, 45.0f},  // just inside the level range v^2 / g
      {41, 0, 20, -1},         // just outside
      {0, 0, 20, -1},          // the launch point itself: no aim, no NaN
      {0, 6, 20, 90.0f},       // straight below: up and back down
      {0, -6, 20, 90.0f},      // straight above
      {30, 10, 20, 69.56f},    // target below the launcher
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "d " << c.d << " h " << c.h);
    const std::optional<float> theta = NukeBuilding::HighArcElevation(c.d, c.h, c.v, 9.81f);
    if (c.degrees < 0) {
      EXPECT_FALSE(theta);
      continue;
    }
    ASSERT_TRUE(theta);
    EXPECT_FALSE(std::isnan(*theta));
    EXPECT_NEAR(*theta * kDeg, c.degrees, 0.5f);
    // The free flight at that elevation passes through the target.
    if (c.d > 0) {
      const float cs = std::cos(*theta);
      const float drop = c.d * std::tan(*theta) - 9.81f * c.d * c.d / (2 * c.v * c.v * cs * cs);
      EXPECT_NEAR(drop, -c.h, 0.05f);
    }
  }
}

// A cosine that rounding pushes a hair below -1 still gives an angle.
TEST(LaunchAngleTest, RoundedCosineBelowMinusOneIsClamped) {
  const std::optional<float> theta = NukeBuilding::HighArcElevation(1e-7f, 3.3f, 20, 9.81f);
  ASSERT_TRUE(theta);
  EXPECT_FALSE(std::isnan(*theta));
}

class NukeTest : public SitesFixture {
 protected:
  void SetUp() override {
    SitesFixture::SetUp();
    Log::BeginCapture();
    GameObject* siteObject = content::BuildNukeSite(base);
    siteObject->SetActive(true);
    site = siteObject->GetComponent<NukeBuilding>();
    ASSERT_NE(site, nullptr);
    site->transform()->SetPosition({0, 0, 0});
    launchTrigger = siteObject->GetComponentInChildren<NukeTrigger>();
    ASSERT_NE(launchTrigger, nullptr);
    hub->onMissileLaunch.Add(this, [this] { events.push_back("launch"); });
    hub->onMissileHit.Add(this, [this] { events.push_back("hit"); });
    figure = MakeFigure();
    Step();
  }
  void TearDown() override {
    Log::EndCapture();
    SitesFixture::TearDown();
  }

  NukeBullet* Missile() const { return FindObjectOfType<NukeBullet>(); }
  Vector3 LaunchPoint() const { return site->projectileSpawnPoint->position(); }

  // The figure stands in the launch trigger long enough for one hold.
  void HoldLaunchTrigger() {
    MoveTo(figure, launchTrigger->transform()->position());
    StepSeconds(launchTrigger->waitTime + 0.2f);
  }
  void StepOut() {
    MoveTo(figure, kAway);
    Step(2);
  }

  NukeBuilding* site = nullptr;
  NukeTrigger* launchTrigger = nullptr;
  coincolid* figure = nullptr;
  std::vector<std::string> events;
};

// Fired by the physics alone from a single impulse, the missile reaches targets
// above, level with and below its launch point.
TEST_F(NukeTest, PhysicsFlownMissileReachesTargetsAboveLevelAndBelow) {
  const Vector3 offsets[] = {{0, 6, 25}, {18, 0, 18}, {-10, -2.5f, 30}};
  for (const Vector3 offset : offsets) {
    SCOPED_TRACE(testing::Message() << offset.x << " " << offset.y << " " << offset.z);
    site->currentTarget = LaunchPoint() + offset;
    ASSERT_TRUE(site->CalculateShotAngle());
    NukeBullet* missile = Missile();
    ASSERT_NE(missile, nullptr);
    EXPECT_EQ(missile->targetPosition, site->currentTarget);
    float closest = 1e9f;
    ASSERT_TRUE(RunUntil(
        [&] {
          if (NukeBullet* m = Missile(); m && !m->exploded)
            closest = std::min(closest, (m->transform()->position() - site->currentTarget).magnitude());
          return Missile() && Missile()->exploded;
        },
        10.0f));
    EXPECT_LE((Missile()->transform()->position() - site->currentTarget).magnitude(),
              Missile()->distanceToDetonate + 0.6f);
    StepSeconds(2.2f);
    EXPECT_EQ(Missile(), nullptr) << "removed 2 s after the blast";
  }
  EXPECT_EQ(LogCount("Nuke Exploded"), 3);
}

// Holding the trigger fires at the nearest zone: the reload shows 5 : 0 then
// 4 : 59, the figure is frozen under the nuke camera until the missile goes, the
// blast hits enemy-layer colliders only (a two-collider unit twice), and the
// music hears launch then hit.
TEST_F(NukeTest, HoldFiresAtTheNearestZoneAndTheBlastHitsEnemiesOnly) {
  const Vector3 target{6, 0, 28};
  MakeZoneAt(target);
  MakeZoneAt({0, 0, 90});
  EnemiesHealth* a = MakeUnit(target + Vector3(2, 0, 0));
  EnemiesHealth* b = MakeUnit(target + Vector3(-3, 0, 3));
  EnemiesHealth* twice = MakeUnit(target + Vector3(0, 0, -2), layers::kEnemy, 2);
  EnemiesHealth* far = MakeUnit(target + Vector3(9, 0, 0));
  EnemiesHealth* ally = MakeUnit(target + Vector3(1, 0, 1), layers::kArmy);

  HoldLaunchTrigger();
  ASSERT_EQ(LogCount("Calculating launch angle"), 1);
  ASSERT_NE(Missile(), nullptr);
  EXPECT_EQ(site->currentTarget, target);
  EXPECT_EQ(site->timerText->text, "5 : 0");
  EXPECT_FALSE(site->showcaseProjectile->activeSelf());
  EXPECT_TRUE(level->nukeCam->gameObject()->activeSelf());
  EXPECT_EQ(level->nukeCam->follow.get(), Missile()->transform());
  EXPECT_EQ(events, std::vector<std::string>{"launch"});
  StepSeconds(1.0f);
  EXPECT_EQ(site->timerText->text, "4 : 59");

  ASSERT_TRUE(RunUntil([&] { return Missile() && Missile()->exploded; }, 10.0f));
  EXPECT_EQ(a->currentHealth, 150);
  EXPECT_EQ(b->currentHealth, 150);
  EXPECT_EQ(twice->currentHealth, 100);
  EXPECT_EQ(far->currentHealth, 200);
  EXPECT_EQ(ally->currentHealth, 200);
  EXPECT_EQ(events, (std::vector<std::string>{"launch", "hit"}));
  EXPECT_EQ(audio().CountPlays("ExplosionNuke"), 1);
  EXPECT_TRUE(level->nukeCam->gameObject()->activeSelf()) << "the camera stays on the blast";
  StepSeconds(2.1f);
  EXPECT_EQ(Missile(), nullptr);
  EXPECT_FALSE(level->nukeCam->gameObject()->activeSelf());
}

// Out of reach nothing is spent: no missile, no reload, no launch event.
TEST_F(NukeTest, TargetOutOfRangeSpendsNothing) {
  site->initialVelocity = 20;
  MakeZoneAt(LaunchPoint() + Vector3(0, 0, 41));
  HoldLaunchTrigger();
  EXPECT_EQ(LogCount("Target out of range"), 1);
  EXPECT_EQ(Missile(), nullptr);
  EXPECT_TRUE(site->IsReady());
  EXPECT_TRUE(site->showcaseProjectile->activeSelf());
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(level->nukeCam->gameObject()->activeSelf());
}

TEST_F(NukeTest, NoZoneNoShot) {
  HoldLaunchTrigger();
  EXPECT_EQ(LogCount("Calculating launch angle"), 0);
  EXPECT_TRUE(site->IsReady());
}

// Asking during the reload prompts once per visit; No keeps reloading; a watched
// video readies the launcher a second later and is logged under its placement.
TEST_F(NukeTest, ReloadingOffersTheVideoOncePerVisit) {
  MakeZoneAt({0, 0, 25});
  HoldLaunchTrigger();
  ASSERT_NE(Missile(), nullptr);
  StepOut();
  StepSeconds(8.0f);  // the missile has come and gone
  ASSERT_EQ(Missile(), nullptr);

  int prompts = 0;
  MoveTo(figure, launchTrigger->transform()->position());
  for (int i = 0; i < 240; ++i) {
    const bool shown = prompt->activeSelf();
    Step();
    if (!shown && prompt->activeSelf()) ++prompts;
  }
  EXPECT_EQ(prompts, 1);
  EXPECT_EQ(LogCount("Not ready for launch"), 1);
  EXPECT_EQ(Time::timeScale, 0.0f) << "the prompt pauses the game";
  AnswerPrompt(false);
  StepSeconds(2.0f);
  EXPECT_FALSE(site->IsReady());
  EXPECT_EQ(prompts, 1) << "still the same visit";
  EXPECT_TRUE(WatchedRows("On_Nuke_Reward").empty());

  StepOut();
  HoldLaunchTrigger();
  ASSERT_TRUE(prompt->activeSelf());
  AnswerPrompt(true);
  StepSeconds(0.9f);
  EXPECT_FALSE(site->IsReady());
  StepSeconds(0.2f);
  EXPECT_TRUE(site->IsReady());
  EXPECT_TRUE(site->showcaseProjectile->activeSelf());
  EXPECT_TRUE(launchTrigger->triggeredOnce) << "the player must hold again to fire";
  const std::vector<AnalyticsRow> rows = WatchedRows("On_Nuke_Reward");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NE(rows[0].params.find("\"Finished\""), std::string::npos);
  EXPECT_NE(rows[0].params.find("\"Rewarded\""), std::string::npos);
  EXPECT_NE(rows[0].params.find("\"level_number\""), std::string::npos);
}

// A missile that never comes near its target is removed at 20 s and still
// ends the strike for the music and the camera rig.
TEST_F(NukeTest, UnexplodedMissileEndsTheStrikeAtTwentySeconds) {
  MakeZoneAt({0, 0, 25});
  HoldLaunchTrigger();
  NukeBullet* missile = Missile();
  ASSERT_NE(missile, nullptr);
  missile->targetPosition = {500, 500, 500};
  Ref<GameObject> ref = missile->gameObject();
  StepSeconds(19.7f);
  EXPECT_TRUE(ref);
  StepSeconds(0.5f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(LogCount("Nuke Exploded"), 0);
  EXPECT_EQ(events, (std::vector<std::string>{"launch", "hit"}));
  EXPECT_FALSE(level->nukeCam->gameObject()->activeSelf());
}

// A base shown again while the launcher reloads keeps its rail down.
TEST_F(NukeTest, ReshownWhileReloadingCloses) {
  MakeZoneAt({0, 0, 25});
  HoldLaunchTrigger();
  StepOut();
  StepSeconds(6.0f);
  site->gameObject()->SetActive(false);
  Step();
  site->gameObject()->SetActive(true);
  Step(2);
  EXPECT_TRUE(site->nukeAnim->IsInState("Closing"));
  EXPECT_FALSE(site->showcaseProjectile->activeSelf());
}

}  // namespace
}  // namespace fl::test
