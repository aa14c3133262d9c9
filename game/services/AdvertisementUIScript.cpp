/*
 * Turns the player's answer to the prompt into a rewarded show or a cancelled reward. The holder
 * must already be registered with the rewards manager; a show that ends in success pays it through
 * OnFinishAds, while No and the offline path unregister it. Every path ends by resuming the game.
 */
#include "game/services/AdvertisementUIScript.h"

#include "engine/core/Log.h"
#include "game/core/GameManager.h"
#include "game/core/MyGameEventsManager.h"
#include "game/services/AdAnalytics.h"
#include "game/services/AdvertisementRewardsManager.h"
#include "game/services/MediationAds.h"

namespace fl {

void AdvertisementUIScript::YesButtonFunction() {
  // Without a GameManager the answer counts as offline.
  const bool online = GameManager::instance && GameManager::instance->IsInternetConnected();
  gameObject()->SetActive(false);
  if (online) {
    LogInfo("Internet Available");
    AdAnalytics::SendRewarded("video_ads_started", kPlacement, "Start");
    // The video may outlive this prompt, so the callback holds a weak reference and does nothing
    // once the prompt is destroyed.
    Ref<AdvertisementUIScript> self(this);
    const AdResult result = MediationAds::ShowRewarded(
        gameObject(),
        [self](bool watched) {
          if (AdvertisementUIScript* s = self.get()) s->OnFinishAds(watched);
        },
        kPlacement);
    // A refused show never calls back: end it here, or the level would stay paused.
    if (result != AdResult::OK) OnFinishAds(false);
    return;
  }
  LogInfo("Internet Not Available");
  if (MyGameEventsManager* hub = MyGameEventsManager::instance.get()) hub->ActivateAdNotAvailable();
  // No video will play, so the holder is dropped; otherwise a later ad could pay it for this
  // request.
  if (AdvertisementRewardsManager* rewards = AdvertisementRewardsManager::instance.get())
    rewards->ResetCurrentRewardFunction();
  MediationAds::ResumeGame();
  AdAnalytics::SendRewarded("video_ads_failed", kPlacement, "Start", false);
}

void AdvertisementUIScript::NoButtonFunction() {
  if (AdvertisementRewardsManager* rewards = AdvertisementRewardsManager::instance.get())
    rewards->ResetCurrentRewardFunction();
  MediationAds::ResumeGame();
  gameObject()->SetActive(false);
}

void AdvertisementUIScript::OnFinishAds(bool success) {
  // A video that was not watched keeps the holder registered until the next one asks.
  if (success) {
    if (AdvertisementRewardsManager* rewards = AdvertisementRewardsManager::instance.get())
      rewards->SuccessfullAdWatch();
  }
  MediationAds::ResumeGame();
}

}  // namespace fl
