#pragma once
// The win screen's offer: watch a rewarded video and the gold of this level is paid
// twice more into the saved gold. Taken once; the button then goes grey.
#include "engine/core/GameObject.h"
#include "game/services/IAdsRewardHolder.h"

namespace fl {

class CoinDoubleButton : public Behaviour, public IAdsRewardHolder {
 public:
  static constexpr const char* kWrapperPlacement = "Double_Coin_Bonus";
  static constexpr const char* kPlacement = "On_Coin_Double_Bonus";

  void ShowAdvert();
  void OnFinishAds(bool success);
  // Saved gold + 2 × the gold collected this level, saved at once; once per button.
  void ActivateAdvertisementReward() override;

  bool granted() const { return granted_; }

 private:
  bool granted_ = false;
};

}  // namespace fl
