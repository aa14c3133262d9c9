// The ad-mediation wrapper: readiness, show results, exactly one completion per
// accepted show, the interstitial cooldown, revenue events and the overlay.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/sdk/AdMediation.h"
#include "engine/sdk/AdOverlay.h"
#include "tests/engine/sdk/SdkFixture.h"

namespace fl {
namespace {

class AdMediationTest : public test::SdkFixture {
 protected:
  // Sets the timeline the tests compute with: ready at 0.5 s, ads loaded 1 s later, an ad lasting
  // 2 s. A test that needs other values changes them before it calls BecomeReady().
  void SetUp() override {
    SdkFixture::SetUp();
    settings().adsInitDelay = 0.5f;
    settings().adsLoadDelay = 1.0f;
    settings().adDuration = 2.0f;
    settings().interstitialCooldown = 30.0f;
  }
  // Ready, with both full-screen formats loaded (when the settings let them load).
  void BecomeReady() {
    // A failed ASSERT here returns from this helper alone, and the test body goes on. Readiness
    // doesn't depend on the network or on fill, so this also passes in tests where no ad can load.
    ASSERT_TRUE(StepUntil([] { return AdMediation::IsReady(); }, 5));
    StepSeconds(settings().adsLoadDelay + 0.1f);
  }
  // A completion that records every call.
  AdMediation::Completion Recorder() {
    // All recorders of a test append to the same list, so with several shows the order of the
    // entries is the order of completion.
    return [this](bool ok) { calls.push_back(ok); };
  }
  std::vector<bool> calls;
};

TEST_F(AdMediationTest, BecomesReadyAfterTheConfiguredDelayOfUnscaledTime) {
  Time::timeScale = 0;  // a paused game does not hold the wrapper back
  EXPECT_FALSE(AdMediation::IsReady());
  // 0.4 s is short of the 0.5 s delay; the next step brings the total to 0.55 s, just past it.
  StepSeconds(0.4f);
  EXPECT_FALSE(AdMediation::IsReady());
  StepSeconds(0.15f);
  EXPECT_TRUE(AdMediation::IsReady());
}

TEST_F(AdMediationTest, NeverReadyWhenConfiguredSo) {
  settings().adsNeverReady = true;
  StepSeconds(20);
  EXPECT_FALSE(AdMediation::IsReady());
  // A wrapper that isn't ready answers Error, which is distinct from the NotLoaded of a ready
  // wrapper without an ad.
  EXPECT_EQ(AdMediation::ShowInterstitial(nullptr, Recorder(), "p"), AdResult::Error);
}

// One row of the outcome table. An empty callbacks list means the completion is never called,
// while {false} means it is called once to report failure.
struct ShowCase {
  const char* name;
  // May be null, which keeps the fixture's settings.
  std::function<void(SdkSettings&)> configure;
  bool rewarded;
  AdResult result;
  std::vector<bool> callbacks;  // every completion call, in order
};

class AdMediationShowTest : public AdMediationTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(AdMediationShowTest, GivesTheResultAndItsCallbacksExactlyOnce) {
  const ShowCase& c = GetParam();
  // Has to come before BecomeReady(), because fill and network decide how the loads made there
  // turn out.
  if (c.configure) c.configure(settings());
  BecomeReady();
  const AdResult result = c.rewarded ? AdMediation::ShowRewarded(nullptr, Recorder(), "In_Game_Reward")
                                     : AdMediation::ShowInterstitial(nullptr, Recorder(), "1.5_minutes_interval");
  EXPECT_EQ(result, c.result) << AdResultName(result);
  EXPECT_TRUE(calls.empty()) << "the completion must come in a later frame";
  // Runs 2 * 3 + 1 = 7 s, far beyond the end of the ad, so that a second completion would show up
  // in the list as well.
  StepSeconds(settings().adDuration * 3 + 1);
  EXPECT_EQ(calls, c.callbacks);
  EXPECT_EQ(AdOverlay::current(), nullptr);
}

// OK means the show was accepted, not that it went well: an ad that fails to open still returns OK
// and reports false later. Closing early costs a rewarded video its success but not an
// interstitial. Refused shows, with any other result, get no completion at all. The last argument
// turns each row's name into the test's name, so names must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, AdMediationShowTest,
    ::testing::Values(
        ShowCase{"InterstitialShown", nullptr, false, AdResult::OK, {true}},
        ShowCase{"RewardedWatched", nullptr, true, AdResult::OK, {true}},
        ShowCase{"RewardedClosedEarly", [](SdkSettings& s) { s.adsCloseEarly = true; }, true, AdResult::OK, {false}},
        ShowCase{
            "InterstitialClosedEarly", [](SdkSettings& s) { s.adsCloseEarly = true; }, false, AdResult::OK, {true}},
        ShowCase{"InterstitialFailsToOpen", [](SdkSettings& s) { s.adsShowFail = true; }, false, AdResult::OK, {false}},
        ShowCase{"RewardedFailsToOpen", [](SdkSettings& s) { s.adsShowFail = true; }, true, AdResult::OK, {false}},
        ShowCase{"AdsTurnedOff", [](SdkSettings& s) { s.adsEnabled = false; }, false, AdResult::AdsTurnedOff, {}},
        ShowCase{"NoFill", [](SdkSettings& s) { s.adsFill = 0; }, true, AdResult::NotLoaded, {}},
        ShowCase{"Offline", [](SdkSettings& s) { s.noNetwork = true; }, false, AdResult::NotLoaded, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdMediationTest, ShowingBeforeReadyIsAnError) {
  EXPECT_EQ(AdMediation::ShowInterstitial(nullptr, Recorder(), "p"), AdResult::Error);
  EXPECT_EQ(AdMediation::ShowRewarded(nullptr, Recorder(), "p"), AdResult::Error);
  // Long enough for the wrapper to become ready, load and play an ad (0.5 + 1 + 2 = 3.5 s), so a
  // refused show that had been queued would have completed by now.
  StepSeconds(5);
  EXPECT_TRUE(calls.empty());
}

TEST_F(AdMediationTest, InterstitialsKeepTheirCooldown) {
  // Timeline from the first show: "a" at 0 s, "b" refused and "r" shown at 2.5 s, "c" refused at
  // 9.8 s, "d" accepted at 10.1 s. The refused calls don't restart the cooldown.
  settings().interstitialCooldown = 10;
  BecomeReady();
  ASSERT_EQ(AdMediation::ShowInterstitial(nullptr, Recorder(), "a"), AdResult::OK);
  StepSeconds(settings().adDuration + 0.5f);
  ASSERT_EQ(calls, std::vector<bool>{true});
  EXPECT_TRUE(AdMediation::IsInterstitialLoaded()) << "the next one is loaded right after a show";
  // Closed, reloaded, but the cooldown counts from the show.
  EXPECT_EQ(AdMediation::ShowInterstitial(nullptr, Recorder(), "b"), AdResult::OnCooldown);
  // Rewarded videos have no cooldown.
  EXPECT_EQ(AdMediation::ShowRewarded(nullptr, Recorder(), "r"), AdResult::OK);
  StepSeconds(settings().adDuration + 0.5f);
  // The two waits so far took 2.5 s each, so this one lasts 10 - 5 - 0.2 = 4.8 s and stops 0.2 s
  // before the cooldown ends.
  StepSeconds(10 - 2 * (settings().adDuration + 0.5f) - 0.2f);
  EXPECT_EQ(AdMediation::ShowInterstitial(nullptr, Recorder(), "c"), AdResult::OnCooldown);
  StepSeconds(0.3f);
  EXPECT_EQ(AdMediation::ShowInterstitial(nullptr, Recorder(), "d"), AdResult::OK);
  StepSeconds(settings().adDuration + 0.5f);
  // From "a", "r" and "d"; the refused "b" and "c" add nothing.
  EXPECT_EQ(calls, (std::vector<bool>{true, true, true}));
}

TEST_F(AdMediationTest, OneFullScreenAdAtATime) {
  BecomeReady();
  ASSERT_EQ(AdMediation::ShowInterstitial(nullptr, Recorder(), "a"), AdResult::OK);
  Step();
  // The rewarded video is refused because the interstitial is on screen, and its completion never
  // runs: the list below holds the interstitial's entry alone.
  EXPECT_EQ(AdMediation::ShowRewarded(nullptr, Recorder(), "b"), AdResult::NotLoaded);
  StepSeconds(settings().adDuration + 0.5f);
  EXPECT_EQ(calls, std::vector<bool>{true});
}

TEST_F(AdMediationTest, FailedLoadsAreRetriedUntilTheyFill) {
  settings().noNetwork = true;
  BecomeReady();
  EXPECT_FALSE(AdMediation::IsRewardedLoaded());
  // Nothing asks for a new load here; the wrapper has to try again by itself. The generous limit
  // leaves room for the waits between its attempts.
  settings().noNetwork = false;
  EXPECT_TRUE(StepUntil([] { return AdMediation::IsRewardedLoaded(); }, 70));
}

TEST_F(AdMediationTest, HalfFillRateFillsEveryOtherLoad) {
  settings().adsFill = 0.5;
  // BecomeReady() reads this value too, so it waits just 0.1 + 0.1 = 0.2 s after readiness.
  settings().adsLoadDelay = 0.1f;
  BecomeReady();
  // The first two loads (interstitial, rewarded) split: one fills.
  EXPECT_NE(AdMediation::IsInterstitialLoaded(), AdMediation::IsRewardedLoaded());
}

TEST_F(AdMediationTest, ACompletionForAFreedInstigatorIsDropped) {
  BecomeReady();
  GameObject* holder = GameObject::Create("holder");
  ASSERT_EQ(AdMediation::ShowRewarded(holder, Recorder(), "In_Game_Reward"), AdResult::OK);
  // The ad is still playing, so the instigator is gone by the time the completion falls due. The
  // ad itself runs to its end.
  Destroy(holder);
  // Capturing has to start before the ad ends, as the message is logged when the completion is
  // dropped.
  Log::BeginCapture();
  StepSeconds(settings().adDuration + 1);
  const bool logged = Log::CapturedContains("dropped");
  Log::EndCapture();
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(logged);
}

TEST_F(AdMediationTest, ALiveInstigatorGetsItsCompletion) {
  BecomeReady();
  GameObject* holder = GameObject::Create("holder");
  // The counterpart of the dropped completion above: the same show with the holder kept alive. A
  // null instigator, as in the other tests, doesn't hold back the completion either.
  ASSERT_EQ(AdMediation::ShowRewarded(holder, Recorder(), "In_Game_Reward"), AdResult::OK);
  StepSeconds(settings().adDuration + 1);
  EXPECT_EQ(calls, std::vector<bool>{true});
}

TEST_F(AdMediationTest, EveryPaidImpressionRaisesItsFormatsRevenueEventOnce) {
  settings().adRevenue = 0.0125;
  settings().adNetwork = "TestNet";
  std::vector<std::pair<std::string, AdInfo>> paid;
  auto record = [&paid](const std::string& unit, const AdInfo& info) { paid.emplace_back(unit, info); };
  // The values are never read; each element's address serves as a separate listener key.
  int keys[4];
  AdMediation::onInterstitialRevenuePaid().Add(&keys[0], record);
  AdMediation::onRewardedRevenuePaid().Add(&keys[1], record);
  AdMediation::onBannerRevenuePaid().Add(&keys[2], record);
  AdMediation::onMRecRevenuePaid().Add(&keys[3], record);
  // The listeners are added before any ad can show, so no impression goes unrecorded.
  BecomeReady();

  ASSERT_EQ(AdMediation::ShowInterstitial(nullptr, Recorder(), "inter_after_level"), AdResult::OK);
  // The interstitial has to be over before the rewarded video is asked for, as a second
  // full-screen ad would be refused.
  StepSeconds(settings().adDuration + 0.5f);
  ASSERT_EQ(AdMediation::ShowRewarded(nullptr, Recorder(), "Double_Coin_Bonus"), AdResult::OK);
  StepSeconds(settings().adDuration + 0.5f);
  ASSERT_EQ(AdMediation::ShowBanner("menu"), AdResult::OK);
  ASSERT_EQ(AdMediation::ShowMRec("pause"), AdResult::OK);
  // Banner and MRec shows are accepted at once, but this wait gives them the load delay of 1 s
  // plus a margin to appear and be paid.
  StepSeconds(settings().adsLoadDelay + 0.5f);

  struct Expect {
    const char* unit;
    const char* format;
    const char* placement;
  };
  // In the order of the show calls, which is also the order in which the events must have arrived.
  const Expect expected[] = {
      {AdMediation::kInterstitialAdUnitId, "Interstitial", "inter_after_level"},
      {AdMediation::kRewardedAdUnitId, "Rewarded", "Double_Coin_Bonus"},
      {AdMediation::kBannerAdUnitId, "Banner", "menu"},
      {AdMediation::kMRecAdUnitId, "MediumRectangle", "pause"},
  };
  // Fatal, because the loop below indexes paid up to 3.
  ASSERT_EQ(paid.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(expected[i].format);
    EXPECT_EQ(paid[i].first, expected[i].unit);
    EXPECT_EQ(paid[i].second.adUnitIdentifier, expected[i].unit);
    EXPECT_EQ(paid[i].second.format, expected[i].format);
    EXPECT_EQ(paid[i].second.placement, expected[i].placement);
    EXPECT_EQ(paid[i].second.networkName, "TestNet");
    EXPECT_DOUBLE_EQ(paid[i].second.revenue, 0.0125);
  }
  // A banner already on screen is paid once, not again for every show call.
  EXPECT_EQ(AdMediation::ShowBanner("menu"), AdResult::OK);
  StepSeconds(settings().adsLoadDelay + 0.5f);
  EXPECT_EQ(paid.size(), 4u);
}

TEST_F(AdMediationTest, TheOverlayCountsDownInUnscaledTimeAndLeavesTheTimeScaleAlone) {
  BecomeReady();
  Time::timeScale = 0;  // the game pauses itself while the ad plays
  ASSERT_EQ(AdMediation::ShowRewarded(nullptr, Recorder(), "In_Game_Reward"), AdResult::OK);
  const AdOverlayState* o = AdOverlay::current();
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->format, AdFormat::Rewarded);
  EXPECT_EQ(o->placement, "In_Game_Reward");
  EXPECT_TRUE(o->rewarded);
  EXPECT_FALSE(o->closable);
  StepSeconds(1.0f);
  // Asked for again instead of going through o, since current() becomes null once the overlay has
  // closed.
  ASSERT_NE(AdOverlay::current(), nullptr);
  // 2 s less the 1 s stepped; the tolerance allows for whole frames not adding up to exactly 1 s.
  EXPECT_NEAR(AdOverlay::current()->secondsLeft, 1.0f, 0.05f);
  EXPECT_FALSE(AdOverlay::Close()) << "no close button before the countdown ends";
  StepSeconds(1.1f);
  EXPECT_EQ(AdOverlay::current(), nullptr) << "headless, it closes by itself";
  EXPECT_EQ(calls, std::vector<bool>{true});
  // The overlay must not set the scale back to 1 when it closes, or it would unpause a game that
  // paused itself.
  EXPECT_EQ(Time::timeScale, 0.0f);
}

TEST_F(AdMediationTest, WithManualCloseTheOverlayWaitsForTheCloseButton) {
  settings().adsClose = "click";
  BecomeReady();
  ASSERT_EQ(AdMediation::ShowRewarded(nullptr, Recorder(), "In_Game_Reward"), AdResult::OK);
  // 5 s past the end of the countdown: secondsLeft stops at 0 instead of going negative, and the
  // overlay is still up.
  StepSeconds(settings().adDuration + 5);
  const AdOverlayState* o = AdOverlay::current();
  ASSERT_NE(o, nullptr);
  EXPECT_TRUE(o->closable);
  // The reward is settled when the countdown ends, but the completion is held until the overlay
  // closes.
  EXPECT_TRUE(o->rewardEarned);
  EXPECT_EQ(o->secondsLeft, 0.0f);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(AdOverlay::Close());
  EXPECT_EQ(AdOverlay::current(), nullptr);
  // With no overlay up there is nothing to close, so the second call reports false.
  EXPECT_FALSE(AdOverlay::Close());
  Step();
  EXPECT_EQ(calls, std::vector<bool>{true});
}

}  // namespace
}  // namespace fl
