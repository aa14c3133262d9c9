/*
 * Keeps two separate steps: a rate box guarded by a stored key, and a review coroutine that
 * launches only with the result of its request.
 */
#include "game/services/GameReviewManager.h"

#include "engine/core/Singleton.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/sdk/ReviewSdk.h"
#include "game/core/MyGameEventsManager.h"
#include "game/core/SaveKeys.h"

namespace fl {

void GameReviewManager::Awake() { ClaimSingleton(instance, this); }

void GameReviewManager::CheckForReviewBox() {
  if (PlayerPrefs::HasKey(REVIEWBOXSHOWNFLAG)) return;
  if (MyGameEventsManager::instance) MyGameEventsManager::instance->ActivateInterstitialActivation();
  // Written even when no rateBox is assigned; later calls return at the key check until
  // ResetRateBoxFlag deletes it.
  PlayerPrefs::SetString(REVIEWBOXSHOWNFLAG, save::kReviewBoxShownValue);
  if (rateBox) rateBox->gameObject()->SetActive(true);
}

void GameReviewManager::ShowReviewRequest() { StartCoroutine(RequestReview()); }

Routine GameReviewManager::RequestReview() {
  ReviewOperation request = ReviewSdk::RequestReviewFlow();
  co_await request;
  // A failed request has nothing to launch and ends quietly.
  if (request.error() != ReviewErrorCode::NoError) co_return;
  ReviewOperation launch = ReviewSdk::LaunchReviewFlow(request.result());
  co_await launch;
}

void GameReviewManager::ResetRateBoxFlag() { PlayerPrefs::DeleteKey(REVIEWBOXSHOWNFLAG); }

}  // namespace fl
