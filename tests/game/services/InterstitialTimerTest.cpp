/*
 * Tests the countdown that shows an interstitial every 90 seconds and rewards a watched one with
 * gold. Once switched on, by a saved key or by a hub event, the timer counts down in game time and
 * shows a widget for the last three seconds. At zero it moves the spawn point above the player,
 * asks for the ad and starts again from 90. The tests shorten the wait by writing the counter
 * directly and then stepping a frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ServicesFixture.h"
#include "engine/core/Prefab.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/sdk/AdOverlay.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/services/InterstetialAdTimer.h"

namespace fl::test {
namespace {

class InterstitialTimerTest : public ServicesFixture {
 protected:
  // A timer with its widget, ring and text, a gold template and a figure at (4, 0, 9).
  InterstetialAdTimer* MakeTimer() {
    GameObject* holder = GameObject::Create("Timer");
    auto* t = holder->AddComponent<InterstetialAdTimer>();
    GameObject* ui = GameObject::Create("Counter UI");
    // The widget starts hidden, so finding it active later means that the timer switched it on.
    ui->SetActive(false);
    t->counterUI = ui->transform();
    t->counterText = GameObject::Create("Counter Text")->AddComponent<Text>();
    t->indicatorTimer = GameObject::Create("Ring")->AddComponent<Image>();
    t->rewardSpawnPoint = GameObject::Create("Spawn Point")->transform();
    // The timer gets a pointer to a fixture member, which lives as long as the test body.
    t->goldReward = &gold;
    return t;
  }
  GameObject* MakePlayer() {
    GameObject* p = GameObject::Create("Figure");
    p->SetTag("Player");
    p->transform()->SetPosition({4, 0, 9});
    return p;
  }
  static int CountDrops() {
    int n = 0;
    // Spawned copies carry the template's name with "(Clone)" added, so only real drops are
    // counted.
    for (GameObject* g : AllGameObjects()) n += g->name() == "Gold Drop(Clone)";
    return n;
  }

  Prefab gold{"Gold Drop", [](GameObject*) {}};
};

TEST_F(InterstitialTimerTest, AStoredZeroStillSwitchesTheTimerOn) {
  // The presence of the key decides, not its value: a stored 0 still starts the countdown, which
  // is below 90 after two frames.
  PlayerPrefs::SetInt(InterstetialAdTimer::ADVERTISEMENTACTIVEVAR, 0);
  InterstetialAdTimer* t = MakeTimer();
  Step(2);
  EXPECT_TRUE(t->interstitialActive);
  EXPECT_LT(t->tempCounter, 90.0f);
}

TEST_F(InterstitialTimerTest, OffWithoutTheKeyUntilTheHubSwitchesItOnForGood) {
  InterstetialAdTimer* t = MakeTimer();
  // A full second passes without the key, and the counter must still stand at exactly 90.
  StepSeconds(1);
  EXPECT_FALSE(t->interstitialActive);
  EXPECT_FLOAT_EQ(t->tempCounter, 90.0f);
  MyGameEventsManager::instance->ActivateInterstitialActivation();
  EXPECT_TRUE(t->interstitialActive);
  EXPECT_TRUE(PlayerPrefs::HasKey("InterstitialActive"));
  EXPECT_EQ(PlayerPrefs::GetInt("InterstitialActive"), 1);
}

TEST_F(InterstitialTimerTest, TheWidgetCountsThreeTwoOneWhileTheRingFills) {
  PlayerPrefs::SetInt("InterstitialActive", 1);
  InterstetialAdTimer* t = MakeTimer();
  Step(1);
  t->tempCounter = 3.5f;
  Step(1);
  EXPECT_FALSE(t->counterUI->gameObject()->activeSelf()) << "hidden before the last 3 seconds";
  struct Sample {
    float left;
    const char* text;
    float fill;
  };
  for (Sample s : {Sample{2.99f, "3", 0.0033f}, Sample{1.9f, "2", 0.3667f}, Sample{1.5f, "2", 0.5f},
                   Sample{0.25f, "1", 0.9167f}}) {
    // The frame takes one deltaTime off the counter, so it is added beforehand to leave the
    // sampled time. The text rounds up, so 1.9 shows "2" and 0.25 shows "1". The ring fills as 1 -
    // left / 3: 1.5 seconds give 0.5, and 0.25 seconds give 0.9167.
    t->tempCounter = s.left + Time::deltaTime;
    Step(1);
    EXPECT_TRUE(t->showCounter);
    EXPECT_TRUE(t->counterUI->gameObject()->activeSelf());
    EXPECT_EQ(t->counterText->text, s.text) << s.left;
    EXPECT_NEAR(t->indicatorTimer->fillAmount, s.fill, 0.01f) << s.left;
  }
}

TEST_F(InterstitialTimerTest, PausedTheCountdownStandsStill) {
  PlayerPrefs::SetInt("InterstitialActive", 1);
  InterstetialAdTimer* t = MakeTimer();
  Step(1);
  // Stopped after the first frame, when the timer is already running, so the five seconds below
  // would show on the counter if it ignored the time scale.
  Time::timeScale = 0;
  const float before = t->tempCounter;
  StepSeconds(5);
  EXPECT_FLOAT_EQ(t->tempCounter, before);
}

TEST_F(InterstitialTimerTest, ARefusedShowLogsStartedThenFailedAndCountsNinetySecondsAgain) {
  SdkSettings::current().adsEnabled = false;
  PlayerPrefs::SetInt("InterstitialActive", 1);
  MakePlayer();
  InterstetialAdTimer* t = MakeTimer();
  Step(1);
  t->tempCounter = 0.01f;
  Step(1);
  EXPECT_EQ(EventNames("wrapper"), (std::vector<std::string>{"video_ads_started", "video_ads_Failed"}));
  EXPECT_FLOAT_EQ(t->tempCounter, 90.0f);
  EXPECT_FALSE(t->showCounter);
  EXPECT_FALSE(t->counterUI->gameObject()->activeSelf());
  EXPECT_EQ(t->rewardSpawnPoint->position(), Vector3(4, 7, 9)) << "seven units over the figure";
  // The spawn point has already moved over the figure, but gold is paid only for a watched ad.
  EXPECT_EQ(CountDrops(), 0);
  const std::vector<std::string> events = WrapperEvents();
  EXPECT_EQ(events[1],
            "video_ads_Failed {\"ad_type\":\"Interstitial\",\"placement\":\"1.5_minutes_interval\",\"result\":"
            "\"Start\",\"connection\":true,\"level_number\":0,\"level_name\":\"Green Valley\",\"level_random\":"
            "false,\"level_type\":\"normal\"}");
}

TEST_F(InterstitialTimerTest, AWatchedInterstitialPausesThenDropsGoldOverTheFigure) {
  // An ad must be ready before the countdown ends, or the show would be refused as in the test
  // above.
  WaitForAds();
  PlayerPrefs::SetInt("InterstitialActive", 1);
  MakePlayer();
  InterstetialAdTimer* t = MakeTimer();
  Step(1);
  t->tempCounter = 0.01f;
  Step(1);
  EXPECT_TRUE(AdOverlay::busy());
  EXPECT_EQ(Time::timeScale, 0.0f);
  // The ad has to keep running while the time scale is 0, or this wait for the gold would never
  // succeed.
  ASSERT_TRUE(RunUntil([] { return CountDrops() == 1; }, 3));
  EXPECT_EQ(Time::timeScale, 1.0f);
  for (GameObject* g : AllGameObjects())
    if (g->name() == "Gold Drop(Clone)") EXPECT_EQ(g->transform()->position(), Vector3(4, 7, 9));
  EXPECT_EQ(EventNames("wrapper"), (std::vector<std::string>{"video_ads_started", "video_ads_watch"}));
}

TEST_F(InterstitialTimerTest, WithoutAFigureTheSpawnPointStaysAndTheAdStillRuns) {
  SdkSettings::current().adsEnabled = false;
  PlayerPrefs::SetInt("InterstitialActive", 1);
  InterstetialAdTimer* t = MakeTimer();
  // A position unlike the default shows that the point was left alone and not reset.
  t->rewardSpawnPoint->SetPosition({1, 2, 3});
  Step(1);
  t->tempCounter = 0.01f;
  Step(1);
  EXPECT_EQ(t->rewardSpawnPoint->position(), Vector3(1, 2, 3));
  // One started row and one failed row: the ad request goes ahead although there is no figure to
  // place gold over.
  EXPECT_EQ(EventNames("wrapper").size(), 2u);
}

}  // namespace
}  // namespace fl::test
