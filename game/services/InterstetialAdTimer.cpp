/*
 * Counts down game time in Update and asks for an interstitial at zero. The count stands still
 * until interstitialActive is set, by the stored key in Start or by the hub's event through
 * ActivateAds. The outcome of a show goes to OnInterDismissed, which reports it and, on success,
 * drops the reward. A refused show takes the same path with false.
 */
#include "game/services/InterstetialAdTimer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/MyGameEventsManager.h"
#include "game/services/AdAnalytics.h"
#include "game/services/MediationAds.h"

namespace fl {

void InterstetialAdTimer::Start() {
  tempCounter = timeBetweenAds;
  if (MyGameEventsManager* hub = MyGameEventsManager::instance.get()) {
    hub->onInterstitialActivation.Add(this, &InterstetialAdTimer::ActivateAds);
    // Remembered so that OnDisable unsubscribes from this very hub, even if the shared instance
    // has changed by then.
    hub_ = hub;
  }
  // Presence is what counts: any stored value switches the timer on.
  if (PlayerPrefs::HasKey(ADVERTISEMENTACTIVEVAR)) interstitialActive = true;
}

void InterstetialAdTimer::OnDisable() {
  if (MyGameEventsManager* hub = hub_.get())
    hub->onInterstitialActivation.Remove(this, &InterstetialAdTimer::ActivateAds);
  hub_ = nullptr;
}

void InterstetialAdTimer::ActivateAds() {
  PlayerPrefs::SetInt(ADVERTISEMENTACTIVEVAR, 1);
  interstitialActive = true;
}

void InterstetialAdTimer::Update() {
  if (!interstitialActive) return;
  tempCounter -= Time::deltaTime;
  if (tempCounter < timerStart) {
    if (!showCounter) {
      if (Transform* ui = counterUI.get()) ui->gameObject()->SetActive(true);
      showCounter = true;
    }
    // With timerStart 3 and 1.2 seconds left, the text shows 2 and the ring stands at (3 - 1.2) /
    // 3 = 0.6. The max keeps the last frame's overshoot from showing a negative number.
    if (Text* text = counterText.get())
      text->text = std::to_string(static_cast<int>(std::ceil(std::max(0.0f, tempCounter))));
    if (Image* ring = indicatorTimer.get())
      ring->fillAmount = timerStart > 0 ? std::clamp((timerStart - tempCounter) / timerStart, 0.0f, 1.0f) : 1.0f;
  }
  if (tempCounter > 0) return;
  if (GameObject* player = GameObject::FindWithTag("Player")) {
    // Placed seven units above the player now; OnInterDismissed reads this position when the show
    // ends.
    if (Transform* point = rewardSpawnPoint.get())
      point->SetPosition(player->transform()->position() + Vector3(0, 7, 0));
  } else {
    LogInfo("No Player for the interstitial reward: the drop stays where it was");
  }
  ShowInterstatialAd();
  showCounter = false;
  // Restarts whatever the show's result, so a refused one also waits a full interval before the
  // next try.
  tempCounter = timeBetweenAds;
  if (Transform* ui = counterUI.get()) ui->gameObject()->SetActive(false);
}

void InterstetialAdTimer::ShowInterstatialAd() {
  AdAnalytics::SendInterstitial("video_ads_started", kPlacement, "Start");
  Ref<InterstetialAdTimer> self(this);
  const AdResult result = MediationAds::ShowInterstitial(
      gameObject(),
      [self](bool shown) {
        if (InterstetialAdTimer* s = self.get()) s->OnInterDismissed(shown);
      },
      kPlacement);
  if (result != AdResult::OK) OnInterDismissed(false);
}

void InterstetialAdTimer::OnInterDismissed(bool success) {
  if (!success) {
    AdAnalytics::SendInterstitial("video_ads_Failed", kPlacement, "Start");
    return;
  }
  AdAnalytics::SendInterstitial("video_ads_watch", kPlacement, "Start");
  if (goldReward) {
    // Without a spawn point the gold appears at the timer's own position.
    const Vector3 at = rewardSpawnPoint ? rewardSpawnPoint->position() : transform()->position();
    Instantiate(goldReward, at, Quaternion::identity());
    LogInfo("Interstitial reward: gold dropped");
  }
}

}  // namespace fl
