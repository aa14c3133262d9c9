/*
 * Runs the advertisement manager against the simulated ad SDK, from loading to showing, paying and
 * tear-down. Once the SDK is up the manager requests its three full-screen formats and holds one
 * loaded ad of each. Showing an ad uses it up, and a new one is loaded in its place. The tests
 * follow these steps through the manager's ad pointers, the time scale and the order of captured
 * log lines.
 */
#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "engine/sdk/AdOverlay.h"
#include "engine/sdk/InterstitialAd.h"
#include "engine/sdk/RewardedAd.h"
#include "engine/sdk/RewardedInterstitialAd.h"
#include "game/services/AdvertisementManager.h"

namespace fl::test {
namespace {

class AdvertisementManagerTest : public ServicesFixture {
 protected:
  // The unit ids are set right after the component is added and before a frame runs. The loads
  // that use them start only once the SDK is up.
  AdvertisementManager* MakeManager() {
    auto* m = GameObject::Create("Ads")->AddComponent<AdvertisementManager>();
    m->adBannerUnitId = "unit-banner";
    m->adInterstitialUnitId = "unit-inter";
    m->adRewardedUnitId = "unit-rewarded";
    m->adRewardedInterstitialUnitId = "unit-rinter";
    m->rewardedInterstitialKeyword = "war-games";
    return m;
  }
  // The three loads answer separately, so the tests wait until all the pointers are set before
  // they show anything.
  bool AllHeld(AdvertisementManager* m) { return m->interstitialAd && m->rewardedAd && m->rewardedInterstitialAd; }
  // Position of the first captured line holding `text`, or -1.
  static int LineOf(std::string_view text) {
    const std::vector<LogLine> lines = Log::Captured();
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].text.find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(AdvertisementManagerTest, LoadsTheThreeFormatsInOrderOnceTheSdkIsUp) {
  AdvertisementManager* m = MakeManager();
  ASSERT_TRUE(RunUntil([&] { return AllHeld(m); }, 3));
  const int inter = LineOf("Loading the interstitial ad.");
  const int rewarded = LineOf("Loading the rewarded ad.");
  const int rinter = LineOf("Loading the rewarded interstitial ad.");
  // Rules out -1 for the first line. The two comparisons after it then also fail if a later line
  // is missing, because -1 is not greater than a valid position.
  ASSERT_GE(inter, 0);
  EXPECT_LT(inter, rewarded);
  EXPECT_LT(rewarded, rinter);
  EXPECT_GE(LineOf("Rewarded interstitial ad loaded with response : "), 0);
  EXPECT_GE(LineOf("AdvertLoadedSuccessfully"), 0);
  EXPECT_EQ(m->rewardedInterstitialAd->GetResponseInfo().keywords, std::vector<std::string>{"war-games"});
  EXPECT_EQ(LineOf("Creating banner view"), -1) << "no banner at start-up";
}

TEST_F(AdvertisementManagerTest, AFailedLoadHoldsNothingAndAShowFindsNothing) {
  // A fill of 0 makes each load fail. The wait is for the rewarded interstitial because it is
  // requested last.
  SdkSettings::current().adsFill = 0;
  AdvertisementManager* m = MakeManager();
  ASSERT_TRUE(RunUntil([] { return LineOf("rewarded interstitial ad failed to load an ad with error : ") >= 0; }, 3));
  EXPECT_GE(LineOf("interstitial ad failed to load an ad with error : "), 0);
  EXPECT_GE(LineOf("Rewarded ad failed to load an ad with error : "), 0);
  EXPECT_FALSE(m->interstitialAd);
  EXPECT_FALSE(m->rewardedAd);
  EXPECT_FALSE(m->rewardedInterstitialAd);
  m->ShowInterstitialAd();
  EXPECT_GE(LineOf("Interstitial ad is not ready yet."), 0);
  m->ShowRewardedAd();
  EXPECT_FALSE(AdOverlay::busy());
  bool popup = false;
  MyGameEventsManager::instance->onAdNotAvailable.Add(this, [&] { popup = true; });
  // The clock is stopped first, so the value of 1 below shows that the refused show set it running
  // again.
  Time::timeScale = 0;
  m->ShowRewardedInterstitialAd();
  EXPECT_TRUE(popup);
  EXPECT_EQ(Time::timeScale, 1.0f);
  EXPECT_GE(LineOf("Rewarded Interstitial Advertisement not available"), 0);
}

TEST_F(AdvertisementManagerTest, InterstitialAndRewardedPauseWhileOpenTheRewardedInterstitialDoesNot) {
  AdvertisementManager* m = MakeManager();
  ASSERT_TRUE(RunUntil([&] { return AllHeld(m); }, 3));
  m->ShowInterstitialAd();
  ASSERT_TRUE(RunUntil([] { return LineOf("Interstitial ad full screen content opened.") >= 0; }, 2));
  EXPECT_EQ(Time::timeScale, 0.0f);
  ASSERT_TRUE(RunUntil([] { return LineOf("Interstitial ad full screen content closed.") >= 0; }, 3));
  EXPECT_EQ(Time::timeScale, 1.0f);
  ASSERT_TRUE(RunUntil([&] { return m->interstitialAd != nullptr; }, 2)) << "reloaded after closing";

  m->ShowRewardedInterstitialAd();
  ASSERT_TRUE(RunUntil([] { return LineOf("Rewarded interstitial ad full screen content opened.") >= 0; }, 2));
  // Unlike the interstitial above, which stops the clock while open, this format leaves the time
  // scale at 1.
  EXPECT_EQ(Time::timeScale, 1.0f);
}

TEST_F(AdvertisementManagerTest, AWatchedRewardedVideoPaysTheHolderOnceAndLoadsTheNext) {
  AdvertisementManager* m = MakeManager();
  ASSERT_TRUE(RunUntil([&] { return AllHeld(m); }, 3));
  CountingHolder* holder = MakeHolder();
  AdvertisementRewardsManager::instance->SetCurrentRewardFunction(holder);
  // A weak pointer watches the shown ad without keeping it alive. If the ad is already gone,
  // lock() gives null and any newly loaded ad counts as different.
  std::weak_ptr<RewardedAd> shown = m->rewardedAd;
  m->ShowRewardedAd();
  ASSERT_TRUE(RunUntil([&] { return holder->paid > 0; }, 3));
  ASSERT_TRUE(RunUntil([&] { return m->rewardedAd && m->rewardedAd != shown.lock(); }, 2));
  // Two more seconds give a second payment the chance to appear before the count is checked.
  StepSeconds(2);
  EXPECT_EQ(holder->paid, 1);
  EXPECT_EQ(Time::timeScale, 1.0f);
  EXPECT_GE(LineOf("Rewarded ad rewarded the user. Type: coins, amount: 1."), 0);
}

TEST_F(AdvertisementManagerTest, ADestroyedManagerDestroysItsAdsAndHearsNoMore) {
  AdvertisementManager* m = MakeManager();
  ASSERT_TRUE(RunUntil([&] { return AllHeld(m); }, 3));
  // This shared pointer keeps the ad object alive after the manager is gone, so its destroyed
  // state can still be read.
  std::shared_ptr<InterstitialAd> ad = m->interstitialAd;
  // Starts a second rewarded load that is still unanswered when the manager is destroyed. If its
  // answer were still heard, the count below would be 2.
  m->LoadRewardedAd();  // an answer on its way
  Destroy(m->gameObject());
  StepSeconds(1);
  EXPECT_TRUE(ad->isDestroyed());
  int loaded = 0;
  // Only lines that begin with the text count: find() must return 0, and the comparison adds 1 for
  // such a line and 0 otherwise.
  for (const LogLine& l : Log::Captured()) loaded += l.text.find("Rewarded ad loaded with response : ") == 0;
  EXPECT_EQ(loaded, 1) << "only the start-up load answered";
}

}  // namespace
}  // namespace fl::test
