/*
 * Checks the analytics rows the game writes, by driving the real senders and reading the rows back
 * from the analytics store. Rows with the source "wrapper" come from gameplay and ad placements,
 * and rows with the source "sdk" from the revenue component and the events manager. The first test
 * is a table of scenarios run in one scene, which is put back after each. The later tests cover ad
 * revenue, event names and messaging, and on which thread each component continues once the SDK's
 * dependency check answers.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ServicesFixture.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/sdk/AdOverlay.h"
#include "engine/sdk/AnalyticsSdk.h"
#include "game/core/LevelManager.h"
#include "game/level/LevelSpawnManager.h"
#include "game/player/PlayerController.h"
#include "game/services/AdvertisementUIScript.h"
#include "game/services/AnalyticsComp.h"
#include "game/services/AnalyticsEventsManager.h"
#include "game/services/CoinDoubleButton.h"
#include "game/services/InterstetialAdTimer.h"

namespace fl::test {
namespace {

class AnalyticsEventsTest : public ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    // This flag is static and outlives a test. It is cleared before and after, since a value left
    // true would look as if an earlier copy had already subscribed.
    AnalyticsComp::bInitialized = false;
  }
  void TearDown() override {
    AnalyticsComp::bInitialized = false;
    ServicesFixture::TearDown();
  }
  // Commits first so that rows still waiting to be written are included, then keeps the rows with
  // an id strictly above the given one. Paired with LastId(), this isolates what one action wrote.
  static std::vector<AnalyticsRow> RowsAfter(int64_t id) {
    AnalyticsStore::Commit();
    std::vector<AnalyticsRow> out;
    for (const AnalyticsRow& r : AnalyticsStore::Rows())
      if (r.id > id) out.push_back(r);
    return out;
  }
  // Gives 0 for an empty store, so that RowsAfter() then keeps each row with a positive id.
  static int64_t LastId() {
    AnalyticsStore::Commit();
    const std::vector<AnalyticsRow> rows = AnalyticsStore::Rows(1);
    return rows.empty() ? 0 : rows.back().id;
  }
};

// "level_number", "level_name", "level_random", "level_type" of a level row.
std::string LevelParams(int index, const char* name) {
  // Returns the fields without braces, so a caller can close the object at once or add a "result"
  // field first. The rows are compared as whole strings, which makes the field order part of the
  // check.
  return "\"level_number\":" + std::to_string(index) + ",\"level_name\":\"" + name +
         "\",\"level_random\":false,\"level_type\":\"normal\"";
}
// Builds the complete object, braces included, with the ad fields ahead of the level fields. The
// connection is written as a bare true or false, without quotes.
std::string AdParams(const char* type, const char* placement, const char* result, bool connection, int level,
                     const char* name) {
  return std::string("{\"ad_type\":\"") + type + "\",\"placement\":\"" + placement + "\",\"result\":\"" + result +
         "\",\"connection\":" + (connection ? "true" : "false") + "," + LevelParams(level, name) + "}";
}

// Every event row the game sends through the analytics wrapper, from its real sender.
// The level loader stands at index 1 ("River Crossing") and the older counter "level"
// at 5, so the rows show which of the two each one counts by.
TEST_F(AnalyticsEventsTest, EveryWrapperEventCarriesItsParametersInOrderWithItsFlushFlag) {
  struct Expected {
    std::string name;
    std::string params;
    bool flush;
  };
  // One scenario: a label for failure messages, the action that makes the game send its events,
  // and the rows expected in sending order.
  struct Row {
    const char* what;
    std::function<void()> act;
    std::vector<Expected> expected;
  };
  const char* kRiver = "River Crossing";
  auto levelIndex = [](int i) { LevelLoadManager::instance->currentLevelIndex = i; };
  // Waits for the ad to close, then runs three more frames so that rows sent on closing are
  // written before the scenario is checked.
  auto awaitOverlayGone = [this] {
    ASSERT_TRUE(RunUntil([] { return !AdOverlay::busy(); }, 5));
    Step(3);
  };
  const std::vector<Row> rows = {
      {"level start",
       [&] {
         GameObject::Create("Level")->AddComponent<LevelManager>();
         Step(2);
       },
       {{"level_start", "{" + LevelParams(1, kRiver) + "}", true}}},
      {"level-start interstitial watched",
       [&] {
         // The index and the "ShowAd" value are set before the level object exists, so they are in
         // place when it starts. Waiting for the ads makes sure the show is not refused.
         levelIndex(2);
         PlayerPrefs::SetInt("ShowAd", 1);
         WaitForAds();
         GameObject::Create("Level")->AddComponent<LevelManager>();
         Step(2);
         awaitOverlayGone();
       },
       {{"level_start", "{" + LevelParams(2, "A B  C") + "}", true},
        {"video_ads_started", AdParams("Interstitial", "On_Level_Start", "Start", true, 2, "A B  C"), false},
        {"video_ads_watch", AdParams("Interstitial", "On_Level_Start", "Start", true, 2, "A B  C"), false}}},
      {"level-start interstitial refused",
       [&] {
         levelIndex(2);
         PlayerPrefs::SetInt("ShowAd", 1);
         // With ads disabled the show is refused at once, so there is no overlay to wait for. The
         // second ad row becomes "video_ads_Failed", while its result field still says "Start".
         SdkSettings::current().adsEnabled = false;
         GameObject::Create("Level")->AddComponent<LevelManager>();
         Step(2);
       },
       {{"level_start", "{" + LevelParams(2, "A B  C") + "}", true},
        {"video_ads_started", AdParams("Interstitial", "On_Level_Start", "Start", true, 2, "A B  C"), false},
        {"video_ads_Failed", AdParams("Interstitial", "On_Level_Start", "Start", true, 2, "A B  C"), false}}},
      {"level won",
       [&] {
         // With no tiles to play the row is won as soon as it starts.
         auto* spawner = GameObject::Create("Spawner")->AddComponent<LevelSpawnManager>();
         spawner->currentLevelInfo = levels[1].get();
         Step(2);
       },
       {{"level_finish", "{" + LevelParams(1, kRiver) + ",\"result\":\"win\"}", true}}},
      {"figure died",
       [&] { GameObject::Create("Figure")->AddComponent<PlayerController>()->KillPlayer(); },
       {{"level_finish", "{" + LevelParams(1, kRiver) + ",\"result\":\"lose\"}", true}}},
      {"timed interstitial watched",
       [&] {
         WaitForAds();
         PlayerPrefs::SetInt("InterstitialActive", 1);
         auto* t = GameObject::Create("Timer")->AddComponent<InterstetialAdTimer>();
         Step(1);
         // Leaves a hundredth of a second on the countdown, so the next frame ends it and the test
         // need not run the full interval.
         t->tempCounter = 0.01f;
         Step(1);
         awaitOverlayGone();
       },
       {{"video_ads_started", AdParams("Interstitial", "1.5_minutes_interval", "Start", true, 1, kRiver), false},
        {"video_ads_watch", AdParams("Interstitial", "1.5_minutes_interval", "Start", true, 1, kRiver), false}}},
      {"timed interstitial refused",
       [&] {
         SdkSettings::current().adsEnabled = false;
         auto* t = GameObject::Create("Timer")->AddComponent<InterstetialAdTimer>();
         // Here the timer is switched on by a direct call, not by writing the saved key first.
         t->ActivateAds();
         Step(1);
         t->tempCounter = 0.01f;
         Step(1);
       },
       {{"video_ads_started", AdParams("Interstitial", "1.5_minutes_interval", "Start", true, 1, kRiver), false},
        {"video_ads_Failed", AdParams("Interstitial", "1.5_minutes_interval", "Start", true, 1, kRiver), false}}},
      {"ad prompt online",
       [&] {
         WaitForAds();
         // The expected row carries number 5 with the name "River Crossing": this sender takes the
         // number from the older "level" counter and the name from the loader's index 1. No
         // watched row follows, even though the video runs to its end.
         GameObject::Create("Prompt")->AddComponent<AdvertisementUIScript>()->YesButtonFunction();
         awaitOverlayGone();
       },
       {{"video_ads_started", AdParams("Rewarded", "In_Game_Reward", "Start", true, 5, kRiver), false}}},
      {"ad prompt offline",
       [&] {
         // The frame after this change lets the game notice the lost connection. The prompt then
         // sends a single failed row with connection false, and no started row before it.
         SdkSettings::current().reachability = "none";
         Step(1);
         GameObject::Create("Prompt")->AddComponent<AdvertisementUIScript>()->YesButtonFunction();
       },
       {{"video_ads_failed", AdParams("Rewarded", "In_Game_Reward", "Start", false, 5, kRiver), false}}},
      {"coin doubling watched",
       [&] {
         // A video watched to the end gives a started row and then a watched row, both numbered by
         // the older counter.
         WaitForAds();
         GameObject::Create("Offer")->AddComponent<CoinDoubleButton>()->ShowAdvert();
         awaitOverlayGone();
       },
       {{"video_ads_started", AdParams("Rewarded", "On_Coin_Double_Bonus", "Start", true, 5, kRiver), false},
        {"video_ads_watch", AdParams("Rewarded", "On_Coin_Double_Bonus", "Start", true, 5, kRiver), false}}},
      {"coin doubling not watched",
       [&] {
         // The video closes before its reward is earned. The failure is named "video_ads_failed"
         // here, with a small f, unlike the interstitial rows, and the exact comparison keeps the
         // two spellings apart.
         SdkSettings::current().adsCloseEarly = true;
         WaitForAds();
         GameObject::Create("Offer")->AddComponent<CoinDoubleButton>()->ShowAdvert();
         awaitOverlayGone();
       },
       {{"video_ads_started", AdParams("Rewarded", "On_Coin_Double_Bonus", "Start", true, 5, kRiver), false},
        {"video_ads_failed", AdParams("Rewarded", "On_Coin_Double_Bonus", "Start", true, 5, kRiver), false}}},
      {"coin doubling refused after the last level",
       [&] {
         levelIndex(3);  // past the list: the name is the last level's
         SdkSettings::current().adsEnabled = false;
         GameObject::Create("Offer")->AddComponent<CoinDoubleButton>()->ShowAdvert();
       },
       {{"video_ads_started", AdParams("Rewarded", "On_Coin_Double_Bonus", "Start", true, 5, "A B  C"), false},
        {"video_ads_failed", AdParams("Rewarded", "On_Coin_Double_Bonus", "Start", true, 5, "A B  C"), false}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A copy, not a reference, so that switches changed by one scenario, such as disabled ads or
    // early closing, can be undone before the next.
    const SdkSettings before = SdkSettings::current();
    // The two level sources are set to different values, 5 and 1, so a sender that reads the wrong
    // one shows up in the number.
    PlayerPrefs::SetInt("level", 5);
    levelIndex(1);
    // Taken just before the action, so rows written by earlier scenarios are not counted.
    const int64_t start = LastId();
    // New objects are added at the end of the list, so those from this position on belong to the
    // scenario.
    const size_t objectsBefore = AllGameObjects().size();
    row.act();
    std::vector<AnalyticsRow> got;
    // Ads that play can also write revenue rows with the source "sdk". They are left out here.
    for (const AnalyticsRow& r : RowsAfter(start))
      if (r.source == "wrapper") got.push_back(r);
    // This must stop the test on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(got.size(), row.expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].name, row.expected[i].name);
      EXPECT_EQ(got[i].params, row.expected[i].params);
      EXPECT_EQ(got[i].flush, row.expected[i].flush) << got[i].name;
    }
    // The next row starts from the same scene.
    std::vector<GameObject*> made(AllGameObjects().begin() + static_cast<long>(objectsBefore), AllGameObjects().end());
    // Walks the copied list, since destroying objects can change the live one. The two frames
    // below let the destroyed objects go before the next scenario counts again.
    for (GameObject* g : made) Destroy(g);
    SdkSettings::current() = before;
    // A won level, a death or an ad may leave the clock stopped, which would hold up the scenarios
    // that need time to pass.
    Time::timeScale = 1;
    Step(2);
  }
}

TEST_F(AnalyticsEventsTest, AdRevenueIsReportedOnlyWhenPaid) {
  auto* comp = GameObject::Create("Analytics")->AddComponent<AnalyticsComp>();
  // The SDK's answer comes from a worker thread, so the wait is measured in real time and not in
  // game time.
  ASSERT_TRUE(RunUntilReal([] { return AnalyticsSdk::isAvailable(); }, 5));
  ASSERT_TRUE(AnalyticsComp::bInitialized);
  EXPECT_TRUE(Logged("[MyLog] subscribed to required events"));
  AdInfo info;
  info.adUnitIdentifier = "unit-7";
  info.format = "Rewarded";
  info.networkName = "NetA";
  // Zero and negative revenue must write nothing. The 0.25 sent afterwards is the first amount to
  // produce a row, so the limit lies above zero and not at it.
  for (double revenue : {0.0, -0.1}) {
    info.revenue = revenue;
    comp->LogAdPurchase("unit-7", info);
  }
  EXPECT_TRUE(EventNames("sdk").empty());
  info.revenue = 0.25;
  comp->LogAdPurchase("unit-7", info);
  AnalyticsStore::Commit();
  const std::vector<AnalyticsRow> rows = AnalyticsStore::Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, "ad_impression");
  // The network name becomes "ad_source" and the unit id "ad_unit_name". The value is written as a
  // number, without quotes.
  EXPECT_EQ(rows[0].params,
            "{\"ad_platform\":\"FlaglineMediation\",\"ad_source\":\"NetA\",\"ad_unit_name\":\"unit-7\","
            "\"ad_format\":\"Rewarded\",\"value\":0.25,\"currency\":\"USD\"}");
  EXPECT_TRUE(Logged("[MyLog] Inside LogADPurchase"));
}

TEST_F(AnalyticsEventsTest, ASecondCopySubscribesNothingMore) {
  GameObject::Create("First")->AddComponent<AnalyticsComp>();
  Step(2);
  // The second component starts while the first is alive and the static flag is already set. If it
  // subscribed as well, the one ad shown below would be reported twice.
  GameObject::Create("Second")->AddComponent<AnalyticsComp>();
  ASSERT_TRUE(RunUntilReal([] { return AnalyticsSdk::isAvailable(); }, 5));
  WaitForAds();
  AdMediation::ShowInterstitial(nullptr, {}, "test");
  ASSERT_TRUE(RunUntil([] { return !AdOverlay::busy(); }, 5));
  Step(2);
  EXPECT_EQ(EventNames("sdk"), std::vector<std::string>{"ad_impression"}) << "one report per paid impression";
}

TEST_F(AnalyticsEventsTest, LevelEventNamesDropEverySpace) {
  auto* events = GameObject::Create("Events")->AddComponent<AnalyticsEventsManager>();
  // The app pointer is set once the dependencies have been found, so the events are sent only
  // after that.
  ASSERT_TRUE(RunUntilReal([&] { return events->app != nullptr; }, 5));
  levels[0]->levelName = "Green Valley";
  LevelLoadManager::instance->currentLevelIndex = 2;  // "A B  C"
  // The name is built from the loader's current level and not from the argument 7. "A B  C" has a
  // double space and becomes "ABC", so each space is dropped and not just the first.
  events->NewLevelLoaded(7);
  LevelLoadManager::instance->currentLevelIndex = 0;
  // Both arguments count from zero and are written from one: 2 and 0 become "L3" and "C1", with
  // the name of the level at index 0 between them.
  events->NewCityEvent(2, 0);
  events->GameSuccessEvent(2);
  events->GameFailedEvent(0);
  events->TestEvent1();
  events->TestEvent2();
  EXPECT_EQ(EventNames("sdk"), (std::vector<std::string>{"NewLevel_ABC", "L3_GreenValley_C1", "Level_Won",
                                                         "Level_Failed", "This_is_event_1", "This_is_event_2"}));
  EXPECT_TRUE(Logged("L3_GreenValley_C1"));
  const std::vector<AnalyticsRow> rows = AnalyticsStore::Rows();
  // The level number is also raised by one: 2 is reported as 3, and the failed level 0 below as 1.
  EXPECT_EQ(rows[2].params, "{\"Level_Number\":3}");
  EXPECT_EQ(rows[3].params, "{\"Level_Number\":1}");
}

TEST_F(AnalyticsEventsTest, MessagingIsLoggedButTheTokenNeverIs) {
  // A recognisable value, so the last check can search the whole log for it. The line announcing
  // the token must appear, but without the token.
  SdkSettings::current().messagingToken = "secret-token-123";
  auto* events = GameObject::Create("Events")->AddComponent<AnalyticsEventsManager>();
  ASSERT_TRUE(RunUntilReal([&] { return Logged("Received Registration Token: "); }, 5));
  EXPECT_TRUE(events->app);
  EXPECT_TRUE(CrashReporting::reportUncaughtExceptionsAsFatal());
  Messaging::Receive(MessageReceivedEventArgs{"sender-9", "m1", {}, "", ""});
  ASSERT_TRUE(RunUntil([] { return Logged("Received a new message from: sender-9"); }, 2));
  EXPECT_FALSE(Logged("secret-token-123"));
}

// The revenue component takes the dependency answer where it arrives; the events
// manager has it brought to the main thread, a frame later.
TEST_F(AnalyticsEventsTest, TheRevenueComponentContinuesWhereTheAnswerArrives) {
  // Steps one frame at a time until the answer is there, then stops stepping.
  auto stepUntilAvailable = [this] {
    // Frames are needed for the component to start and ask for its dependencies. The loop ends as
    // soon as the answer is there, after 120 rounds at most.
    for (int i = 0; i < 120 && !AnalyticsSdk::isAvailable(); ++i) {
      Step(1);
      RunUntilReal([] { return AnalyticsSdk::isAvailable(); }, 0.05);
    }
    return AnalyticsSdk::isAvailable();
  };
  // Sleeps in steps of one millisecond and runs no frame, so whatever changes during the wait was
  // done by another thread.
  auto waitWithoutFrames = [](auto done, int ms) {
    for (int i = 0; i < ms && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
  };
  // Collection is switched off first, so finding it on later shows that the component's
  // continuation ran.
  AnalyticsSdk::SetAnalyticsCollectionEnabled(false);
  GameObject::Create("Analytics")->AddComponent<AnalyticsComp>();
  ASSERT_TRUE(stepUntilAvailable());
  EXPECT_TRUE(waitWithoutFrames([] { return AnalyticsSdk::analyticsCollectionEnabled(); }, 2000))
      << "switched on by the worker, with no frame run";
}

TEST_F(AnalyticsEventsTest, TheEventsManagerContinuesOnTheMainThread) {
  auto* events = GameObject::Create("Events")->AddComponent<AnalyticsEventsManager>();
  // Each round runs one frame and then sleeps up to 50 times for a millisecond. The loop stops
  // sleeping when the answer arrives, so no frame runs between the answer and the check that the
  // app is still null.
  for (int i = 0; i < 120 && !AnalyticsSdk::isAvailable(); ++i) {
    Step(1);
    for (int ms = 0; ms < 50 && !AnalyticsSdk::isAvailable(); ++ms)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(AnalyticsSdk::isAvailable());
  // Gives the worker ample time to finish. The pointer must still be null afterwards, and one
  // single frame must be enough to set it.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(events->app, nullptr) << "nothing runs between frames";
  Step(1);
  EXPECT_NE(events->app, nullptr);
}

TEST_F(AnalyticsEventsTest, UnavailableDependenciesAreLoggedWithTheirStatusByBothComponents) {
  SdkSettings::current().analyticsDependencies = "unavailable-missing";
  auto* events = GameObject::Create("Events")->AddComponent<AnalyticsEventsManager>();
  GameObject::Create("Analytics")->AddComponent<AnalyticsComp>();
  auto countErrors = [] {
    int n = 0;
    // Counts error lines that name the status. Each comparison adds 0 or 1, and the total of 2
    // awaited below means one line from each component.
    for (const LogLine& l : Log::Captured())
      n += l.level == LogLevel::Error && l.text.find("UnavailableMissing") != std::string::npos;
    return n;
  };
  ASSERT_TRUE(RunUntilReal([&] { return countErrors() == 2; }, 5));
  EXPECT_EQ(events->app, nullptr);
  EXPECT_TRUE(AnalyticsComp::bInitialized) << "the revenue subscription is made regardless";
}

}  // namespace
}  // namespace fl::test
