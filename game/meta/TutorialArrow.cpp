/*
 * Passes one indicator between the player and this arrow. PointIndicator aims it here and hangs it
 * on the player; the player's arrival or DisablePlayerIndicator takes it back under the arrow and
 * hides it. Enabling points it at once, and again at the end of the frame until that first wait
 * has finished.
 */
#include "game/meta/TutorialArrow.h"

#include "engine/physics/Collider.h"
#include "game/core/LevelManager.h"
#include "game/core/MyGameEventsManager.h"
#include "game/meta/IndicatorArrow.h"

namespace fl {

void TutorialArrow::OnEnable() {
  PointIndicator();
  // The figure may register with the level manager only in this first frame.
  if (!firstFrameDone_) StartCoroutine(PointAtEndOfFirstFrame());
}

Routine TutorialArrow::PointAtEndOfFirstFrame() {
  co_await WaitForEndOfFrame{};
  // Set only after the wait, so an enable before this point starts the wait again.
  firstFrameDone_ = true;
  PointIndicator();
}

void TutorialArrow::PointIndicator() {
  if (!playerIndicator) return;
  if (auto* indicator = playerIndicator->GetComponent<IndicatorArrow>()) indicator->SetTarget(transform());
  playerIndicator->gameObject()->SetActive(true);
  LevelManager* level = LevelManager::instance.get();
  if (level && level->playerTransform) {
    playerIndicator->SetParent(level->playerTransform.get(), false);
    // A local position counts from the current parent, so it is zeroed after the indicator has
    // moved to the player.
    playerIndicator->SetLocalPosition(Vector3::zero());
  }
}

void TutorialArrow::OnTriggerEnter(Collider* other) {
  if (!other || !other->gameObject()->CompareTag("Player")) return;
  MyGameEventsManager* hub = MyGameEventsManager::instance.get();
  // Listeners hear of the arrival while the arrow is still up; the objective is cleared only once
  // the indicator is back and hidden.
  if (hub) hub->ActivateTutorialArrowReached();
  if (playerIndicator) {
    if (auto* indicator = playerIndicator->GetComponent<IndicatorArrow>()) indicator->ResetTarget();
    playerIndicator->SetParent(transform(), false);
    playerIndicator->gameObject()->SetActive(false);
  }
  if (hub) hub->ActivateObjectiveDeativation();
  gameObject()->SetActive(false);
}

void TutorialArrow::DisablePlayerIndicator() {
  if (!playerIndicator) return;
  playerIndicator->SetParent(transform(), false);
  playerIndicator->SetLocalPosition(Vector3::zero());
  playerIndicator->gameObject()->SetActive(false);
}

}  // namespace fl
