#pragma once
// Routes a watched rewarded video to whoever asked for it: the holder that
// registered last is paid once, then forgotten. Survives scene changes.
#include "engine/core/GameObject.h"
#include "game/services/IAdsRewardHolder.h"

namespace fl {

class AdvertisementRewardsManager : public Behaviour {
 public:
  static inline Ref<AdvertisementRewardsManager> instance;

  // The holder the next watched rewarded video pays. Weak: a destroyed holder
  // counts as none.
  Ref<IAdsRewardHolder> currentRewardFunction;

  // Registers the holder, replacing any earlier one.
  void SetCurrentRewardFunction(IAdsRewardHolder* holder);
  void ResetCurrentRewardFunction();
  // Pays the registered holder once and clears the registration; nothing without one.
  void SuccessfullAdWatch();

 protected:
  void Awake() override;
};

}  // namespace fl
