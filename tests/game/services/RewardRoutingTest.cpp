/*
 * Follows a reward from its registration to its payment. A holder is stored in the rewards
 * manager's single slot, the prompt's Yes or No decides whether a video is shown, and a completed
 * watch pays whoever is in the slot. Asking pauses the game through Time::timeScale, so each way
 * out of the prompt is also checked for setting it back to 1.
 */
#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/sdk/AdOverlay.h"
#include "game/services/AdvertisementUIScript.h"
#include "game/services/NoAdvertisementPopup.h"

namespace fl::test {
namespace {

class RewardRoutingTest : public ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    prompt = GameObject::Create("Prompt")->AddComponent<AdvertisementUIScript>();
    popup = GameObject::Create("No Ad Popup");
    popup->SetActive(false);
    GameObject::Create("Popup Script")->AddComponent<NoAdvertisementPopup>()->popupHolder = popup->transform();
    // Two frames let the prompt and the popup script finish starting before a test uses them.
    Step(2);
  }
  AdvertisementRewardsManager& rewards() { return *AdvertisementRewardsManager::instance; }
  // What a holder does when the player asks for its reward: pause, prompt, register.
  void Ask(CountingHolder* holder) {
    // Pausing here gives the later checks their meaning: a scale of 1 afterwards can only come
    // from the code under test.
    Time::timeScale = 0;
    prompt->gameObject()->SetActive(true);
    rewards().SetCurrentRewardFunction(holder);
  }

  AdvertisementUIScript* prompt = nullptr;
  GameObject* popup = nullptr;
};

TEST_F(RewardRoutingTest, TheLastOfTwoHoldersIsPaidOnce) {
  CountingHolder* first = MakeHolder("First");
  CountingHolder* second = MakeHolder("Second");
  rewards().SetCurrentRewardFunction(first);
  // The slot holds one holder, so this registration replaces the first instead of queueing behind
  // it.
  rewards().SetCurrentRewardFunction(second);
  rewards().SuccessfullAdWatch();
  // The first success emptied the slot, so a repeated one finds nobody to pay and the count stays
  // at 1.
  rewards().SuccessfullAdWatch();
  EXPECT_EQ(first->paid, 0);
  EXPECT_EQ(second->paid, 1);
  EXPECT_FALSE(rewards().currentRewardFunction);
}

TEST_F(RewardRoutingTest, NoHolderOrADestroyedOnePaysNothing) {
  rewards().SuccessfullAdWatch();  // nobody registered: nothing to do, no crash
  CountingHolder* gone = MakeHolder("Gone");
  rewards().SetCurrentRewardFunction(gone);
  Destroy(gone->gameObject());
  Step(1);
  // Nobody cleared the slot, yet it yields null once the holder's object is destroyed, so a late
  // success cannot call into a dead component.
  EXPECT_FALSE(rewards().currentRewardFunction.get());
  rewards().SuccessfullAdWatch();
}

TEST_F(RewardRoutingTest, NoClearsTheHolderResumesAndHidesThePrompt) {
  CountingHolder* holder = MakeHolder();
  Ask(holder);
  prompt->NoButtonFunction();
  EXPECT_FALSE(rewards().currentRewardFunction);
  EXPECT_EQ(Time::timeScale, 1.0f);
  EXPECT_FALSE(prompt->gameObject()->activeSelf());
  // Declining is not an ad attempt and leaves no analytics row.
  EXPECT_TRUE(WrapperEvents().empty());
}

TEST_F(RewardRoutingTest, YesOfflineOpensTheNoAdPopupClearsResumesAndLogsTheFailure) {
  SdkSettings::current().reachability = "none";
  Step(1);
  CountingHolder* holder = MakeHolder();
  Ask(holder);
  prompt->YesButtonFunction();
  EXPECT_TRUE(Logged("Internet Not Available"));
  EXPECT_TRUE(popup->activeSelf());
  EXPECT_FALSE(rewards().currentRewardFunction);
  EXPECT_EQ(Time::timeScale, 1.0f);
  EXPECT_FALSE(prompt->gameObject()->activeSelf());
  const std::vector<std::string> events = WrapperEvents();
  // Exactly one row is expected: the failure is logged without a started event before it. The
  // level name in it is that of the first level in the fixture's list.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0],
            "video_ads_failed {\"ad_type\":\"Rewarded\",\"placement\":\"In_Game_Reward\",\"result\":\"Start\","
            "\"connection\":false,\"level_number\":0,\"level_name\":\"Green Valley\",\"level_random\":false,"
            "\"level_type\":\"normal\"}");
}

TEST_F(RewardRoutingTest, YesOnlineKeepsTheGamePausedAndMutedWhileTheVideoPlaysThenPaysOnce) {
  WaitForAds();
  CountingHolder* holder = MakeHolder();
  Ask(holder);
  prompt->YesButtonFunction();
  EXPECT_TRUE(Logged("Internet Available"));
  EXPECT_TRUE(AdOverlay::busy());
  // Half a second falls inside the fixture's 1 second ad, so the video is still running here. It
  // has to end while the time scale is 0, which means that its length cannot be measured in scaled
  // time.
  StepSeconds(0.5f);
  EXPECT_EQ(Time::timeScale, 0.0f) << "the video covers a paused game";
  EXPECT_EQ(holder->paid, 0);
  ASSERT_TRUE(RunUntil([&] { return holder->paid > 0; }, 3));
  // The wait stops at the first payment; two more frames would reveal a second one.
  Step(2);
  EXPECT_EQ(holder->paid, 1);
  EXPECT_EQ(Time::timeScale, 1.0f);
  EXPECT_FALSE(rewards().currentRewardFunction);
  const std::vector<std::string> events = EventNames("wrapper");
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events[0], "video_ads_started");
}

TEST_F(RewardRoutingTest, AVideoClosedEarlyPaysNothingKeepsTheRegistrationAndResumes) {
  SdkSettings::current().adsCloseEarly = true;
  WaitForAds();
  CountingHolder* holder = MakeHolder();
  Ask(holder);
  prompt->YesButtonFunction();
  ASSERT_TRUE(RunUntil([] { return !AdOverlay::busy(); }, 3));
  Step(2);
  EXPECT_EQ(holder->paid, 0);
  // Unlike No or a missing connection, an early close leaves the holder registered while the game
  // resumes.
  EXPECT_EQ(rewards().currentRewardFunction.get(), holder);
  EXPECT_EQ(Time::timeScale, 1.0f);
}

TEST_F(RewardRoutingTest, AShowTheWrapperRefusesResumesAtOnce) {
  // The connection stays available, so the prompt gets past its network check and it is the show
  // itself that is turned down.
  SdkSettings::current().adsEnabled = false;
  Step(1);
  CountingHolder* holder = MakeHolder();
  Ask(holder);
  prompt->YesButtonFunction();
  // No frame passes between the button and this check, so the resume has to happen inside
  // YesButtonFunction.
  EXPECT_EQ(Time::timeScale, 1.0f) << "no callback will come for a refused show";
  EXPECT_EQ(holder->paid, 0);
  EXPECT_FALSE(AdOverlay::busy());
}

}  // namespace
}  // namespace fl::test
