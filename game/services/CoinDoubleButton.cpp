/*
 * Carries one rewarded video from the press to the payment. ShowAdvert registers the button as the
 * current reward holder and starts the video; OnFinishAds then either pays or reports the failure.
 * granted_ guards both the press and the payment.
 */
#include "game/services/CoinDoubleButton.h"

#include "engine/ui/Button.h"
#include "game/economy/GameCurrencyManager.h"
#include "game/services/AdAnalytics.h"
#include "game/services/AdvertisementRewardsManager.h"
#include "game/services/MediationAds.h"

namespace fl {

void CoinDoubleButton::ShowAdvert() {
  if (granted_) return;
  if (AdvertisementRewardsManager* rewards = AdvertisementRewardsManager::instance.get())
    rewards->SetCurrentRewardFunction(this);
  AdAnalytics::SendRewarded("video_ads_started", kPlacement, "Start");
  // The answer can arrive after the button is gone; the Ref then yields null and the answer is
  // dropped.
  Ref<CoinDoubleButton> self(this);
  const AdResult result = MediationAds::ShowRewarded(
      gameObject(),
      [self](bool watched) {
        if (CoinDoubleButton* s = self.get()) s->OnFinishAds(watched);
      },
      kWrapperPlacement);
  // A refused show never calls back; it counts as a video not watched.
  if (result != AdResult::OK) OnFinishAds(false);
}

void CoinDoubleButton::OnFinishAds(bool success) {
  if (success)
    ActivateAdvertisementReward();
  else
    AdAnalytics::SendRewarded("video_ads_failed", kPlacement, "Start");
}

void CoinDoubleButton::ActivateAdvertisementReward() {
  if (granted_) return;
  // Set before paying, so a second call returns at the check above.
  granted_ = true;
  // Paid directly: the registration made for this video must not pay a second time.
  if (AdvertisementRewardsManager* rewards = AdvertisementRewardsManager::instance.get())
    if (rewards->currentRewardFunction.get() == this) rewards->ResetCurrentRewardFunction();
  if (GameCurrencyManager* currencies = GameCurrencyManager::instance.get()) {
    // With 100 saved and 30 collected this level, 100 + 2 × 30 = 160 is saved.
    const int gold = currencies->LoadCurrencyAmount(0) + 2 * currencies->ShareGoldCollectedThisLevel();
    currencies->SaveGoldCoinAmount(gold);
  }
  if (Button* button = GetComponent<Button>()) button->interactable = false;
  AdAnalytics::SendRewarded("video_ads_watch", kPlacement, "Start");
}

}  // namespace fl
