/*
 * Records that the rate button is disabled, through GameManager or directly in the preferences
 * without one, then asks GameReviewManager for the review.
 */
#include "game/services/RateBoxScript.h"

#include "engine/prefs/PlayerPrefs.h"
#include "game/core/GameManager.h"
#include "game/services/GameReviewManager.h"

namespace fl {

void RateBoxScript::RateUsButton() {
  if (GameManager* gm = GameManager::instance.get())
    gm->DisableRateUsButton();
  else
    PlayerPrefs::SetInt("DisableRateUs", 1);
  if (GameReviewManager* review = GameReviewManager::instance.get()) review->ShowReviewRequest();
}

}  // namespace fl
