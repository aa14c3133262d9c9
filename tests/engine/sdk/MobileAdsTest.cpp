// The mobile ads SDK: initialisation, loads with every outcome, the events of the
// full-screen formats and of the banner, each once per occurrence.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "engine/sdk/AdOverlay.h"
#include "engine/sdk/BannerView.h"
#include "engine/sdk/InterstitialAd.h"
#include "engine/sdk/MobileAds.h"
#include "engine/sdk/RewardedAd.h"
#include "engine/sdk/RewardedInterstitialAd.h"
#include "tests/engine/sdk/SdkFixture.h"

namespace fl {
namespace {

// Counts the events of one ad, in order of arrival.
struct EventLog {
  // Comparing this whole vector checks order, number and absence of other events at once; Count
  // serves the tests that care about one kind.
  std::vector<std::string> events;
  int Count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }

  // The log's own address is both the subscriber key and what the handlers capture, so a log must
  // not be moved or copied while its ad can still raise events.
  void Watch(FullScreenAd& ad) {
    ad.onAdPaid.Add(this, [this](const AdValue& v) {
      events.push_back("paid");
      lastPaid = v;
    });
    ad.onAdImpressionRecorded.Add(this, [this] { events.push_back("impression"); });
    ad.onAdClicked.Add(this, [this] { events.push_back("clicked"); });
    ad.onAdFullScreenContentOpened.Add(this, [this] { events.push_back("opened"); });
    ad.onAdFullScreenContentClosed.Add(this, [this] { events.push_back("closed"); });
    ad.onAdFullScreenContentFailed.Add(this, [this](const AdError& e) {
      events.push_back("failed");
      lastError = e;
    });
  }
  // A banner reports its load through events, where the full-screen formats answer through the
  // callback given to Load. Hence the two extra names, loaded and loadFailed.
  void Watch(BannerView& b) {
    b.onBannerAdLoaded.Add(this, [this] { events.push_back("loaded"); });
    b.onBannerAdLoadFailed.Add(this, [this](const LoadAdError& e) {
      events.push_back("loadFailed");
      // lastError is a plain AdError, so it keeps just that part of the load error, which includes
      // the code the tests read.
      lastError = e;
    });
    b.onAdPaid.Add(this, [this](const AdValue& v) {
      events.push_back("paid");
      lastPaid = v;
    });
    b.onAdImpressionRecorded.Add(this, [this] { events.push_back("impression"); });
    b.onAdClicked.Add(this, [this] { events.push_back("clicked"); });
    b.onAdFullScreenContentOpened.Add(this, [this] { events.push_back("opened"); });
    b.onAdFullScreenContentClosed.Add(this, [this] { events.push_back("closed"); });
  }
  AdValue lastPaid;
  AdError lastError;
};

class MobileAdsTest : public test::SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    // These values go in after the base SetUp, and the tests below derive their waiting times from
    // them instead of repeating the numbers.
    settings().adsLoadDelay = 0.5f;
    settings().adDuration = 1.0f;
    settings().adRevenue = 0.0042;
  }
  // Loads one ad and waits slightly longer than the load delay, 0.5 + 0.1 with the fixture's
  // values. The callback refers to locals of this function, so the answer has to arrive within
  // that wait. Returns null when the load failed and leaves the reason in loadError.
  template <class Ad>
  std::shared_ptr<Ad> LoadOne(const std::string& unit = "unit-1", AdRequest request = {}) {
    std::shared_ptr<Ad> got;
    int answers = 0;
    Ad::Load(unit, request, [&](std::shared_ptr<Ad> ad, std::optional<LoadAdError> error) {
      ++answers;
      got = ad;
      if (error) loadError = *error;
    });
    StepSeconds(settings().adsLoadDelay + 0.1f);
    EXPECT_EQ(answers, 1);
    return got;
  }
  // A successful load does not clear this, so a test that loads several times has to reset it in
  // between.
  LoadAdError loadError;
};

TEST_F(MobileAdsTest, InitialisesOnceAfterTheDelay) {
  settings().adsInitDelay = 0.3f;
  int done = 0;
  MobileAds::Initialize([&](const InitializationStatus& status) {
    ++done;
    EXPECT_FALSE(status.adapters.empty());
  });
  EXPECT_FALSE(MobileAds::isInitialized());
  // The checks fall on both sides of the 0.3 delay, at 0.25 and 0.35. The longer wait at the end
  // would expose a second callback.
  StepSeconds(0.25f);
  EXPECT_EQ(done, 0);
  StepSeconds(0.1f);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(MobileAds::isInitialized());
  StepSeconds(2);
  EXPECT_EQ(done, 1);
}

TEST_F(MobileAdsTest, LoadOutcomesFollowTheSettings) {
  struct Case {
    const char* name;
    std::function<void(SdkSettings&)> configure;
    std::string unit;
    // No fill and ads switched off share code 3; being offline gives 2 and an empty ad unit gives
    // 1.
    int errorCode;  // -1: loads
  };
  const Case cases[] = {
      {"fills", nullptr, "unit-1", -1},
      {"no fill", [](SdkSettings& s) { s.adsFill = 0; }, "unit-1", 3},
      {"ads off", [](SdkSettings& s) { s.adsEnabled = false; }, "unit-1", 3},
      {"offline", [](SdkSettings& s) { s.noNetwork = true; }, "unit-1", 2},
      {"no ad unit", nullptr, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SdkSettings::Reset();
    // Reset undoes the previous row's changes but also the load delay from SetUp, so that is set
    // again before the row's own change.
    settings().adsLoadDelay = 0.5f;
    if (c.configure) c.configure(settings());
    loadError = {};
    std::shared_ptr<InterstitialAd> ad = LoadOne<InterstitialAd>(c.unit);
    if (c.errorCode < 0) {
      ASSERT_NE(ad, nullptr);
      EXPECT_TRUE(ad->CanShowAd());
      EXPECT_EQ(ad->adUnitId(), c.unit);
    } else {
      EXPECT_EQ(ad, nullptr);
      EXPECT_EQ(loadError.code, c.errorCode);
      EXPECT_FALSE(loadError.GetMessage().empty());
    }
  }
}

TEST_F(MobileAdsTest, ALoadAnswersOnlyAfterTheLoadDelay) {
  bool answered = false;
  RewardedAd::Load("unit", {}, [&](std::shared_ptr<RewardedAd>, std::optional<LoadAdError>) { answered = true; });
  // Sampled at 0.4 and 0.6, around the load delay of 0.5.
  StepSeconds(0.4f);
  EXPECT_FALSE(answered);
  StepSeconds(0.2f);
  EXPECT_TRUE(answered);
}

TEST_F(MobileAdsTest, TheRequestsKeywordsTravelWithTheResponse) {
  AdRequest request;
  // The calls can be chained, and the response must list the keywords in the order they were
  // added.
  request.AddKeyword("war-game").AddKeyword("casual");
  auto ad = LoadOne<RewardedInterstitialAd>("ri-unit", request);
  ASSERT_NE(ad, nullptr);
  const ResponseInfo& info = ad->GetResponseInfo();
  EXPECT_EQ(info.keywords, (std::vector<std::string>{"war-game", "casual"}));
  EXPECT_EQ(info.adUnitId, "ri-unit");
  EXPECT_FALSE(info.responseId.empty());
  EXPECT_NE(info.ToString().find("casual"), std::string::npos);
}

TEST_F(MobileAdsTest, AShownInterstitialRaisesEachEventOnceInOrder) {
  auto ad = LoadOne<InterstitialAd>();
  ASSERT_NE(ad, nullptr);
  EventLog log;
  log.Watch(*ad);
  ad->Show();
  EXPECT_TRUE(log.events.empty()) << "events arrive in later frames";
  // The ad counts as used as soon as Show is called, before its first event has arrived.
  EXPECT_FALSE(ad->CanShowAd());
  StepSeconds(settings().adDuration + 1);
  EXPECT_EQ(log.events, (std::vector<std::string>{"opened", "impression", "paid", "closed"}));
  // The configured revenue of 0.0042 times 1,000,000 gives 4200.
  EXPECT_EQ(log.lastPaid.value, 4200);  // micros of USD
  EXPECT_EQ(log.lastPaid.currencyCode, "USD");
}

TEST_F(MobileAdsTest, RewardedFormatsPayTheViewerOnceBeforeClosing) {
  std::vector<std::string> order;
  // One handler serves both formats and writes to the same list as the close events, so the final
  // comparison shows each reward ahead of its own close.
  auto onReward = [&](const Reward& r) {
    order.push_back("reward");
    EXPECT_FALSE(r.type.empty());
    EXPECT_GT(r.amount, 0);
  };
  auto rewarded = LoadOne<RewardedAd>();
  ASSERT_NE(rewarded, nullptr);
  rewarded->onAdFullScreenContentClosed.Add(this, [&] { order.push_back("closed"); });
  rewarded->Show(onReward);
  // The first ad has to be gone before the second is shown, because a show is refused while
  // another full-screen ad is up.
  StepSeconds(settings().adDuration + 1);

  auto rewardedInterstitial = LoadOne<RewardedInterstitialAd>();
  ASSERT_NE(rewardedInterstitial, nullptr);
  rewardedInterstitial->onAdFullScreenContentClosed.Add(this, [&] { order.push_back("closed"); });
  rewardedInterstitial->Show(onReward);
  StepSeconds(settings().adDuration + 1);
  EXPECT_EQ(order, (std::vector<std::string>{"reward", "closed", "reward", "closed"}));
}

TEST_F(MobileAdsTest, ClosingEarlyEarnsNothing) {
  settings().adsCloseEarly = true;
  auto ad = LoadOne<RewardedAd>();
  ASSERT_NE(ad, nullptr);
  EventLog log;
  log.Watch(*ad);
  int rewards = 0;
  ad->Show([&](const Reward&) { ++rewards; });
  StepSeconds(settings().adDuration + 1);
  EXPECT_EQ(rewards, 0);
  // The close event still arrives without a reward, so a caller must not take closing as proof
  // that one was earned.
  EXPECT_EQ(log.Count("closed"), 1);
}

TEST_F(MobileAdsTest, FailingToOpenRaisesOnlyTheFailure) {
  settings().adsShowFail = true;
  auto ad = LoadOne<RewardedAd>();
  ASSERT_NE(ad, nullptr);
  EventLog log;
  log.Watch(*ad);
  int rewards = 0;
  ad->Show([&](const Reward&) { ++rewards; });
  StepSeconds(settings().adDuration + 1);
  EXPECT_EQ(log.events, std::vector<std::string>{"failed"});
  EXPECT_FALSE(log.lastError.message.empty());
  EXPECT_EQ(rewards, 0);
  // A show that failed must leave no overlay behind, as that would block later ads.
  EXPECT_EQ(AdOverlay::current(), nullptr);
}

TEST_F(MobileAdsTest, AnAdIsShownOnceOnly) {
  auto ad = LoadOne<InterstitialAd>();
  ASSERT_NE(ad, nullptr);
  EventLog log;
  log.Watch(*ad);
  ad->Show();
  StepSeconds(settings().adDuration + 1);
  // The repeated show is not ignored silently: it raises one failed event, while opened and closed
  // stay at one.
  ad->Show();
  StepSeconds(settings().adDuration + 1);
  EXPECT_EQ(log.Count("opened"), 1);
  EXPECT_EQ(log.Count("closed"), 1);
  EXPECT_EQ(log.Count("failed"), 1);
}

TEST_F(MobileAdsTest, ADestroyedAdRaisesNothingMore) {
  auto ad = LoadOne<RewardedAd>();
  ASSERT_NE(ad, nullptr);
  EventLog log;
  log.Watch(*ad);
  // As the game does: on the reward it loads the next ad, destroying this one.
  ad->Show([&](const Reward&) { ad->Destroy(); });
  StepSeconds(settings().adDuration + 1);
  // The reward comes after paid and before closing, so destroying the ad inside its own reward
  // callback cuts off exactly the closed event.
  EXPECT_EQ(log.events, (std::vector<std::string>{"opened", "impression", "paid"}));
  EXPECT_EQ(AdOverlay::current(), nullptr) << "the overlay still goes away";
}

TEST_F(MobileAdsTest, AClickIsReportedOnce) {
  settings().adsClick = true;
  auto ad = LoadOne<InterstitialAd>();
  ASSERT_NE(ad, nullptr);
  EventLog log;
  log.Watch(*ad);
  ad->Show();
  StepSeconds(settings().adDuration + 1);
  EXPECT_EQ(log.events, (std::vector<std::string>{"opened", "impression", "paid", "clicked", "closed"}));
}

TEST_F(MobileAdsTest, OnlyOneFullScreenAdIsOnScreen) {
  auto first = LoadOne<InterstitialAd>();
  auto second = LoadOne<InterstitialAd>();
  ASSERT_TRUE(first && second);
  EventLog log;
  log.Watch(*second);
  first->Show();
  // The second ad is loaded and unused, so availability also depends on whether another ad is on
  // screen.
  EXPECT_FALSE(second->CanShowAd());
  second->Show();
  StepSeconds(settings().adDuration + 1);
  EXPECT_EQ(log.events, std::vector<std::string>{"failed"});
  // Checked once the first ad's time is over: the refused ad can still be shown, unlike one that
  // has already had its turn.
  EXPECT_TRUE(second->CanShowAd()) << "a refused show does not use the ad up";
}

TEST_F(MobileAdsTest, ABannerLoadsShowsAndIsPaidOnce) {
  auto banner = BannerView::Create("banner-unit", AdSize::Banner, AdPosition::Bottom);
  EventLog log;
  log.Watch(*banner);
  banner->LoadAd({});
  StepSeconds(settings().adsLoadDelay + 1);
  EXPECT_EQ(log.events, (std::vector<std::string>{"loaded", "impression", "paid"}));
  EXPECT_TRUE(banner->isLoaded());
  EXPECT_TRUE(banner->isVisible());
  EXPECT_EQ(banner->position(), AdPosition::Bottom);
  int w = 0, h = 0;
  // SizeOf returns the width and height through its last two arguments.
  BannerView::SizeOf(banner->size(), w, h);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 50);
  // The click is accepted at once and its events come with the next step. A banner raises opened
  // and closed because of a click, not because of being displayed, as the list above shows.
  EXPECT_TRUE(banner->Click());
  Step();
  EXPECT_EQ(log.Count("clicked"), 1);
  EXPECT_EQ(log.Count("opened"), 1);
  EXPECT_EQ(log.Count("closed"), 1);
}

TEST_F(MobileAdsTest, ABannerThatFailsToLoadSaysWhyOnce) {
  settings().noNetwork = true;
  auto banner = BannerView::Create("banner-unit", AdSize::Banner, AdPosition::Bottom);
  EventLog log;
  log.Watch(*banner);
  banner->LoadAd({});
  StepSeconds(settings().adsLoadDelay + 1);
  EXPECT_EQ(log.events, std::vector<std::string>{"loadFailed"});
  EXPECT_EQ(log.lastError.code, 2);
  // Without a loaded ad there is nothing to click, so the call returns false.
  EXPECT_FALSE(banner->Click());
}

TEST_F(MobileAdsTest, AHiddenBannerCountsItsImpressionWhenShown) {
  auto banner = BannerView::Create("banner-unit", AdSize::MediumRectangle, AdPosition::Center);
  EventLog log;
  log.Watch(*banner);
  // Hidden before the load is requested: loading must neither make the banner visible again nor
  // count an impression.
  banner->Hide();
  banner->LoadAd({});
  StepSeconds(settings().adsLoadDelay + 1);
  EXPECT_EQ(log.events, std::vector<std::string>{"loaded"});
  banner->Show();
  // The impression and its payment follow within two steps of Show, without another load.
  Step(2);
  EXPECT_EQ(log.events, (std::vector<std::string>{"loaded", "impression", "paid"}));
}

TEST_F(MobileAdsTest, ADestroyedBannerNeverAnswersItsLoad) {
  auto banner = BannerView::Create("banner-unit", AdSize::Banner, AdPosition::Top);
  EventLog log;
  log.Watch(*banner);
  banner->LoadAd({});
  // Destroyed while the load is still pending. Waiting past the delay shows that neither loaded
  // nor loadFailed is raised afterwards.
  banner->Destroy();
  StepSeconds(settings().adsLoadDelay + 1);
  EXPECT_TRUE(log.events.empty());
  EXPECT_FALSE(banner->isVisible());
}

}  // namespace
}  // namespace fl
