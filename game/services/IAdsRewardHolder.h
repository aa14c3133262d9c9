#pragma once
// Role of everything a watched rewarded video pays: the drone and nuke sites, the
// reward box and the win screen's coin-doubling button.

namespace fl {

class IAdsRewardHolder {
 public:
  virtual ~IAdsRewardHolder() = default;

  // Grants the holder's reward; called once per watched video.
  virtual void ActivateAdvertisementReward() = 0;
};

}  // namespace fl
