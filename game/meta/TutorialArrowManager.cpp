/*
 * Drives the single arrow together with the objective line, the tutorial window and the camera
 * shot. Other scripts call ActivateArrow directly, while a won tile arrives through the onTileWon
 * event of EnemySpawnManager and sends the arrow to that tile's flag. Objective texts go out
 * through MyGameEventsManager, and each scene reference is checked, so a missing one skips just
 * its own part.
 */
#include "game/meta/TutorialArrowManager.h"

#include "engine/core/Singleton.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/core/MyGameEventsManager.h"
#include "game/core/SaveKeys.h"
#include "game/level/EnemySpawnManager.h"
#include "game/level/LevelSpawnManager.h"
#include "game/level/TilesScript.h"
#include "game/meta/TutorialArrow.h"
#include "game/presentation/BackgroundSoundManager.h"
#include "game/presentation/FocusManager.h"

namespace fl {

void TutorialArrowManager::Awake() { ClaimSingleton(instance, this); }

void TutorialArrowManager::OnEnable() { StartCoroutine(Subscribe()); }

Routine TutorialArrowManager::Subscribe() {
  // Gives EnemySpawnManager the rest of the frame to set its instance. If it is still missing
  // then, the next try comes with the next enable.
  co_await WaitForEndOfFrame{};
  // Two enables within one frame start two of these coroutines; the flag keeps the second from
  // adding the handler again.
  if (subscribed_ || !EnemySpawnManager::instance) co_return;
  EnemySpawnManager::instance->onTileWon.Add(this, &TutorialArrowManager::OnTileWon);
  subscribed_ = true;
}

void TutorialArrowManager::OnDisable() {
  if (subscribed_ && EnemySpawnManager::instance)
    EnemySpawnManager::instance->onTileWon.Remove(this, &TutorialArrowManager::OnTileWon);
  // Cleared even when the spawn manager is already gone, so that the next enable can subscribe to
  // a new one.
  subscribed_ = false;
}

void TutorialArrowManager::OnTileWon() {
  TilesScript* tile = LevelSpawnManager::instance ? LevelSpawnManager::instance->ShareCurrentTileScript() : nullptr;
  if (!save::Has(save::kFirstFlagCapture)) save::Set(save::kFirstFlagCapture, 1);
  Transform* flag = tile ? tile->ShareFlagTransform() : nullptr;
  ActivateArrow(flag ? flag->position() : Vector3::zero(), "Capture the flag", "");
  // The empty tutorial text above opened no window, so the shot must not wait for one to be
  // closed.
  SetFocusOnObjective(false);
  if (BackgroundSoundManager::instance) BackgroundSoundManager::instance->PlayBackgroundMusic("FlagMusic");
}

void TutorialArrowManager::ActivateArrow(Vector3 worldPos, const std::string& objectiveMessage,
                                         const std::string& tutorialMessage) {
  // An empty text leaves the window as it is, open or closed.
  if (!tutorialMessage.empty() && tutorialWindowTransform) {
    if (tutorialText) tutorialText->text = tutorialMessage;
    tutorialWindowTransform->gameObject()->SetActive(true);
  }
  if (arrowTransform) {
    arrowTransform->gameObject()->SetActive(true);
    arrowTransform->SetPosition(worldPos);
  }
  if (!objectiveMessage.empty() && MyGameEventsManager::instance)
    MyGameEventsManager::instance->ActivateObjectiveChanged(objectiveMessage);
}

void TutorialArrowManager::DeactivateArrow(const std::string& objectiveMessage) {
  if (MyGameEventsManager::instance) {
    // Unlike in ActivateArrow, an empty message here clears the objective line.
    if (!objectiveMessage.empty())
      MyGameEventsManager::instance->ActivateObjectiveChanged(objectiveMessage);
    else
      MyGameEventsManager::instance->ActivateObjectiveDeativation();
  }
  if (arrowTransform) {
    // Undoes the parenting of ActivateArrowWithMovingTarget, so the arrow no longer depends on its
    // former target.
    arrowTransform->SetParent(nullptr);
    // The indicator may hang on the player, where hiding the arrow would not hide it, so it is
    // fetched back first.
    if (auto* arrow = arrowTransform->GetComponent<TutorialArrow>()) arrow->DisablePlayerIndicator();
    arrowTransform->gameObject()->SetActive(false);
  }
}

void TutorialArrowManager::ActivateArrowWithMovingTarget(Transform* targetTransform,
                                                         const std::string& objectiveMessage) {
  if (arrowTransform) {
    // The arrow follows by being a child of the target, so no per-frame update is needed.
    arrowTransform->SetParent(targetTransform, true);
    arrowTransform->gameObject()->SetActive(true);
  }
  if (!objectiveMessage.empty() && MyGameEventsManager::instance)
    MyGameEventsManager::instance->ActivateObjectiveChanged(objectiveMessage);
}

// A 3 s look at the arrow through a wider lens; with the tutorial window open the
// shot stays until the window is closed.
void TutorialArrowManager::SetFocusOnObjective(bool withTutorialWindow) {
  FocusManager* focus = FocusManager::instance.get();
  if (!focus || !arrowTransform) return;
  focus->SetFocus(arrowTransform.get(), 3.0f, withTutorialWindow, false);
  focus->FocusCam(50.0f, {-14.0f, 28.4f, -25.0f}, true);
}

}  // namespace fl
