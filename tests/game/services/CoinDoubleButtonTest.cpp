/*
 * Tests the offer that pays extra gold for watching a rewarded video on the win screen. Showing
 * the video pauses the game and mutes the sounds, and its end restores both. A video watched to
 * the end adds twice the level's gold to the saved coins and greys the button, while one closed
 * early pays nothing and leaves the button usable. The fixture sets up coins, level gold and
 * button, and the outcome is read from the prefs and the analytics rows.
 */
#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Prefab.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/sdk/AdOverlay.h"
#include "engine/ui/Button.h"
#include "game/presentation/SoundManager.h"
#include "game/services/CoinDoubleButton.h"
#include "support/GameSounds.h"

namespace fl::test {
namespace {

class CoinDoubleButtonTest : public ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    // With 10 coins saved and 7 earned in this level, a payout gives 10 + 2 * 7 = 24, and no
    // payout leaves 10.
    PlayerPrefs::SetInt("GoldCoins", 10);
    PlayerPrefs::SetInt("level", 4);
    GameCurrencyManager::instance->UpdateCurrentLevelGold(7);
    GameObject* b = GameObject::Create("Coin Double Button");
    button = b->AddComponent<Button>();
    offer = b->AddComponent<CoinDoubleButton>();
    Step(1);
  }
  Button* button = nullptr;
  CoinDoubleButton* offer = nullptr;
};

TEST_F(CoinDoubleButtonTest, AWatchedVideoAddsTwiceTheLevelsGoldOnceAndGreysTheButton) {
  WaitForAds();
  offer->ShowAdvert();
  EXPECT_EQ(Time::timeScale, 0.0f) << "the video pauses the win screen";
  ASSERT_TRUE(RunUntil([&] { return offer->granted(); }, 3));
  EXPECT_EQ(PlayerPrefs::GetInt("GoldCoins"), 24);
  EXPECT_FALSE(button->interactable);
  EXPECT_EQ(Time::timeScale, 1.0f);
  // Paid directly: the routing must not pay the button a second time.
  AdvertisementRewardsManager::instance->SuccessfullAdWatch();
  // Asking for the reward directly must not pay again either: the total stays at 24 once the offer
  // has been granted.
  offer->ActivateAdvertisementReward();
  EXPECT_EQ(PlayerPrefs::GetInt("GoldCoins"), 24);
  const std::vector<std::string> events = WrapperEvents();
  ASSERT_EQ(events.size(), 2u);
  // Both rows share this ending. The level number 4 is the value saved under "level" by the
  // fixture.
  const std::string tail =
      ",\"result\":\"Start\",\"connection\":true,\"level_number\":4,\"level_name\":\"Green Valley\","
      "\"level_random\":false,\"level_type\":\"normal\"}";
  EXPECT_EQ(events[0], "video_ads_started {\"ad_type\":\"Rewarded\",\"placement\":\"On_Coin_Double_Bonus\"" + tail);
  EXPECT_EQ(events[1], "video_ads_watch {\"ad_type\":\"Rewarded\",\"placement\":\"On_Coin_Double_Bonus\"" + tail);
}

TEST_F(CoinDoubleButtonTest, AVideoNotWatchedToTheEndPaysNothingAndLogsTheFailure) {
  SdkSettings::current().adsCloseEarly = true;
  WaitForAds();
  offer->ShowAdvert();
  ASSERT_TRUE(RunUntil([] { return !AdOverlay::busy(); }, 3));
  // Two more frames let the handling of the closed video finish before coins and button are
  // checked.
  Step(2);
  EXPECT_EQ(PlayerPrefs::GetInt("GoldCoins"), 10);
  EXPECT_TRUE(button->interactable);
  EXPECT_EQ(EventNames("wrapper"), (std::vector<std::string>{"video_ads_started", "video_ads_failed"}));
  EXPECT_EQ(Time::timeScale, 1.0f);
}

TEST_F(CoinDoubleButtonTest, SoundsAreMutedWhileTheVideoPlays) {
  SoundManager* sounds = nullptr;
  {
    BuildScope scope;  // the effects are set before the manager wakes
    sounds = GameObject::Create("Sounds")->AddComponent<SoundManager>();
    sounds->sounds = GameSounds().effects();
  }
  Step(2);
  ASSERT_FALSE(sounds->sounds.empty());
  AudioSource* effect = sounds->sounds[0].audio.get();
  ASSERT_TRUE(effect);
  const float normal = effect->volume();
  // The effect has to be audible beforehand, or the volume of 0 during the video would prove
  // nothing.
  ASSERT_GT(normal, 0.0f);
  WaitForAds();
  offer->ShowAdvert();
  // Five frames are enough for the video to be open but not finished, so the mute is seen while it
  // lasts.
  Step(5);
  EXPECT_EQ(effect->volume(), 0.0f);
  ASSERT_TRUE(RunUntil([&] { return offer->granted(); }, 3));
  EXPECT_FLOAT_EQ(effect->volume(), normal);
}

}  // namespace
}  // namespace fl::test
