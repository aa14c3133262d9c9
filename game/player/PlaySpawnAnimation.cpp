/*
 * Plays an object's spawn tween when it starts. On level 0, an object that also has firsttags gets
 * a longer scene instead: SpawnSequence locks movement, turns the camera here, places the player,
 * awaits the tween and particle steps in turn, then shows the next objective and unlocks movement.
 * The waits use real time, so they do not stretch or stop with the time scale.
 */
#include "game/player/PlaySpawnAnimation.h"

#include "engine/core/Log.h"
#include "engine/tween/TweenPlayer.h"
#include "game/core/LevelLoadManager.h"
#include "game/core/LevelManager.h"
#include "game/meta/TutorialArrowManager.h"
#include "game/player/SpawnCelebrationParticles.h"
#include "game/presentation/FocusManager.h"
#include "game/presentation/firsttags.h"

namespace fl {

void PlaySpawnAnimation::Start() {
  if (!spawnAnimation) spawnAnimation = GetComponentInChildren<TweenPlayer>(true);
  if (!particleHandler) particleHandler = GetComponent<SpawnCelebrationParticles>();
  StartCoroutine(SpawnSequence());
}

Routine PlaySpawnAnimation::SpawnSequence() {
  const int level = LevelLoadManager::instance ? LevelLoadManager::instance->currentLevelIndex : -1;
  if (level != 0 || !GetComponent<firsttags>()) {
    co_await SpawnAnimationStep();
    co_return;
  }
  if (LevelManager* lm = LevelManager::instance.get()) lm->SetPlayerMovement(false);
  if (FocusManager* focus = FocusManager::instance.get()) focus->SetFocus(transform(), 3.0f, false, false);
  // The player is moved 1.5 s into the 3 s shot.
  co_await WaitForSecondsRealtime{1.5f};
  if (GameObject* player = GameObject::FindWithTag("Player")) player->transform()->SetPosition(playerPlacePosition);
  co_await SpawnAnimationStep();
  co_await CelebrationStep();
  co_await WaitForSecondsRealtime{1.0f};
  if (TutorialArrowManager* arrows = TutorialArrowManager::instance.get()) {
    arrows->ActivateArrow(nextObjectiveTransform ? nextObjectiveTransform->position() : transform()->position(),
                          "Go To War", "Get on the battle tile and press attack button to start battle");
    arrows->SetFocusOnObjective(true);
  }
  // With both steps available, movement returns about 5 s after it was taken: 1.5 + 1.5 + 1 + 1,
  // plus a frame for each step.
  if (LevelManager* lm = LevelManager::instance.get()) lm->SetPlayerMovement(true);
}

Routine PlaySpawnAnimation::SpawnAnimationStep() {
  if (!spawnAnimation) {
    LogInfo("No spawn animation loaded in player spawn animation for " + gameObject()->name());
    // Ends this step only; SpawnSequence carries on, so movement is still given back in the long
    // scene.
    co_return;
  }
  spawnAnimation->Restart();
  // A fixed time, not the tween's own end: a longer tween would still be running when the next
  // step begins.
  co_await WaitForSecondsRealtime{1.5f};
  co_await NextFrame{};
}

Routine PlaySpawnAnimation::CelebrationStep() {
  if (!particleHandler) {
    LogInfo("No particle handler loaded in player spawn animation for " + gameObject()->name());
    co_return;
  }
  particleHandler->SpawnParticles();
  co_await WaitForSecondsRealtime{1.0f};
  co_await NextFrame{};
}

}  // namespace fl
