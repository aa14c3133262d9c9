/*
 * Holds a single registration between the moment an ad is offered and the moment it has been
 * watched. SuccessfullAdWatch calls the holder and then clears the slot, so a repeated report pays
 * nothing.
 */
#include "game/services/AdvertisementRewardsManager.h"

#include "engine/core/Singleton.h"

namespace fl {

void AdvertisementRewardsManager::Awake() {
  ClaimSingleton(instance, this, SingletonDuplicate::DestroyOwnObject, SingletonKeepAlive::OwnObject);
}

void AdvertisementRewardsManager::SetCurrentRewardFunction(IAdsRewardHolder* holder) {
  currentRewardFunction = holder;
}

void AdvertisementRewardsManager::ResetCurrentRewardFunction() { currentRewardFunction = nullptr; }

void AdvertisementRewardsManager::SuccessfullAdWatch() {
  IAdsRewardHolder* holder = currentRewardFunction.get();
  if (!holder) return;
  holder->ActivateAdvertisementReward();
  currentRewardFunction = nullptr;
}

}  // namespace fl
