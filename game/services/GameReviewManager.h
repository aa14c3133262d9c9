#pragma once
// Offers the rate box once per installation after the third level is won and
// runs the in-app review flow on request.
#include "engine/core/GameObject.h"
#include "game/core/SaveKeys.h"

namespace fl {

class GameReviewManager : public Behaviour {
 public:
  static inline Ref<GameReviewManager> instance;
  static constexpr std::string_view REVIEWBOXSHOWNFLAG = save::kReviewBoxShown.name;

  Ref<Transform> rateBox;  // the rate box panel; may be empty

  // Shows the rate box the first time (stores "ReviewBoxShown" and switches the
  // timed interstitial on). Never waits: the caller's sequence goes on.
  void CheckForReviewBox();
  void ShowReviewRequest();
  void ResetRateBoxFlag();

 protected:
  void Awake() override;

 private:
  Routine RequestReview();
};

}  // namespace fl
