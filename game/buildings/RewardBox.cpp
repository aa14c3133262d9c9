/*
 * Moves a box down by hand each frame until it is near the ground, then counts down its stay
 * there. A finished hold registers the box as the current reward holder and opens the advert UI;
 * the reward callback then counts the opening, spawns a random reward and logs the video. Timeout
 * and reward both finish in ThisBoxIsDestroyed, which sets the flag that the other entry points
 * test first. The gold variant falls the same way but releases its gold on landing, with no hold
 * or video.
 */
#include "game/buildings/RewardBox.h"

#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/buildings/RewardAnalytics.h"
#include "game/buildings/RewardBoxSpawnManager.h"
#include "game/player/ParachuteScript.h"
#include "game/services/AdvertisementRewardsManager.h"
#include "game/ui/UIManager.h"

namespace fl {

void RewardBox::Awake() {
  triggerActivated = false;
  if (GameObject* trigger = triggerHoldingObject.get()) trigger->SetActive(false);
}

void RewardBox::Particles() {
  if (revealParticles) Instantiate(revealParticles, transform()->position(), Quaternion::identity());
}

void RewardBox::Update() {
  if (ended_) return;
  // Height is tested before the move, so a step may carry the box past the ground for a frame. At
  // 1 unit per second and a 0.1 s frame, a box at 0.15 drops to 0.05, and the next Update lands it
  // at exactly 0.
  if (!stopFalling && transform()->position().y < kLandingHeight) {
    Vector3 at = transform()->position();
    at.y = 0.0f;
    transform()->SetPosition(at);
    ActivateRewardTrigger();
    stopFalling = true;
    tempWaitTime = destroyWaitTime;
    if (ParachuteScript* chute = parachuteScript.get()) chute->deactivateParachute = true;
    return;
  }
  if (!stopFalling) {
    transform()->SetPosition(transform()->position() + Vector3(0, -downFallingSpeed * Time::deltaTime, 0));
    return;
  }
  tempWaitTime -= Time::deltaTime;
  if (tempWaitTime <= 0.0f) {
    Particles();
    ThisBoxIsDestroyed();
  }
}

void RewardBox::ActivateRewardTrigger() {
  Particles();
  if (GameObject* trigger = triggerHoldingObject.get()) trigger->SetActive(true);
  triggerActivated = true;
}

void RewardBox::OnWaitDone() {
  if (ended_) return;
  if (AdvertisementRewardsManager* rewards = AdvertisementRewardsManager::instance.get())
    rewards->SetCurrentRewardFunction(this);
  if (UIManager* ui = UIManager::instance.get()) ui->ActivateAdvertUI();
}

void RewardBox::ActivateAdvertisementReward() {
  if (ended_) return;
  if (RewardBoxSpawnManager* drops = RewardBoxSpawnManager::instance.get()) drops->CountOpenedBox();
  GiveRewards();
  LogRewardedVideoWatched("On_DropBox_Reward");
}

void RewardBox::GiveRewards() {
  Particles();
  if (!rewardsList.empty()) {
    RevealRewards();
    return;
  }
  LogInfo("No rewards are set up in " + gameObject()->name());
  // The drop schedule still hears of the end, so boxes keep coming.
  ThisBoxIsDestroyed();
}

void RewardBox::RevealRewards() {
  // The upper bound has to be exclusive for pick to be a valid index: three entries give 0, 1 or
  // 2. Drawing a null entry still uses up the box.
  const int pick = Random::Range(0, static_cast<int>(rewardsList.size()));
  if (const Prefab* reward = rewardsList[static_cast<size_t>(pick)])
    Instantiate(reward, transform()->position(), Quaternion::identity());
  ThisBoxIsDestroyed();
}

void RewardBox::ThisBoxIsDestroyed() {
  if (ended_) return;
  // Set before the schedule is told and the object destroyed, so a later reward call or Update on
  // this box returns early and the end is reported once.
  ended_ = true;
  // A box the schedule no longer counts as its own (a newer one is out) leaves quietly.
  if (RewardBoxSpawnManager* drops = RewardBoxSpawnManager::instance.get())
    if (!drops->currentBoxTransform || drops->currentBoxTransform.get() == transform()) drops->BoxRemovedItself();
  Destroy(gameObject());
}

void GoldRewardBox::Update() {
  if (stopFalling) return;
  if (transform()->position().y <= RewardBox::kLandingHeight) {
    stopFalling = true;
    const Vector3 at = transform()->position();
    if (fallenParticles) Instantiate(fallenParticles, at, Quaternion::identity());
    // The gold is put at height 0, while the particles above appear at the height the box had
    // reached.
    if (GoldReward) Instantiate(GoldReward, Vector3(at.x, 0.0f, at.z), Quaternion::identity());
    Destroy(gameObject());
    return;
  }
  transform()->SetPosition(transform()->position() + Vector3(0, -downFallingSpeed * Time::deltaTime, 0));
}

}  // namespace fl
