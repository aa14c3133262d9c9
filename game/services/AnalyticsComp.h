#pragma once
// Reports the revenue of every paid ad impression to the analytics SDK as
// "ad_impression". Subscribes once per run: later copies do nothing.
#include <string>

#include "engine/core/GameObject.h"

namespace fl {

struct AdInfo;

class AnalyticsComp : public Behaviour {
 public:
  // Class-wide: set once the revenue subscription is made, never cleared.
  static inline bool bInitialized = false;

  // Handler of the wrapper's revenue events (interstitial, rewarded, banner, medium rectangle).
  void LogAdPurchase(const std::string& adUnitIdentifier, const AdInfo& adInfo);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  Routine Initialise();
};

}  // namespace fl
