#include "game/level/FlagScript.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/core/LevelManager.h"
#include "game/level/EnemySpawnManager.h"
#include "game/level/LevelSpawnManager.h"
#include "game/level/TilesScript.h"
#include "game/meta/TutorialArrowManager.h"
#include "game/presentation/SoundManager.h"

namespace fl {

namespace {

// Moves `cloth` a frame-time share of what is left towards `target`, one step per
// frame; it slows as it arrives and counts as there within 0.05. Paused time
// (time scale 0) holds the cloth where it is.
Routine MoveCloth(Ref<Transform> cloth, Ref<Transform> target, float speed) {
  while (cloth && target && Vector3::Distance(cloth->position(), target->position()) > 0.05f) {
    const float t = Mathf::Clamp01(speed * Time::deltaTime);
    cloth->SetPosition(Vector3::Lerp(cloth->position(), target->position(), t));
    co_await NextFrame{};
  }
}

}  // namespace

void FlagScript::Start() {
  tilesScript = GetComponentInParent<TilesScript>(true);
  if (allyFlagCloth) allyFlagCloth->gameObject()->SetActive(false);
}

void FlagScript::OnTriggerEnter(Collider*) {
  if (captured) return;
  if (!EnemySpawnManager::instance || !EnemySpawnManager::instance->IsAllEnemiesDead()) return;
  // Marked before any wait, so a second touch during the sequence is ignored.
  captured = true;
  StartCoroutine(Capture());
}

Routine FlagScript::EnemyFlagDown() { return MoveCloth(enemyFlagCloth, bottomPosition, flagMoveSpeed); }

Routine FlagScript::AllyFlagUp() { return MoveCloth(allyFlagCloth, topPosition, flagMoveSpeed); }

Routine FlagScript::Capture() {
  LevelManager* lm = LevelManager::instance.get();
  if (lm) lm->ActivateCelebrationParticles(transform()->position());
  if (SoundManager::instance) SoundManager::instance->Play("flag");
  if (lm) lm->SetPlayerMovement(false);

  co_await EnemyFlagDown();
  if (enemyFlagCloth) enemyFlagCloth->gameObject()->SetActive(false);
  if (allyFlagCloth) allyFlagCloth->gameObject()->SetActive(true);
  co_await AllyFlagUp();

  // Real time: a paused game does not hold the player frozen here for longer.
  co_await WaitForSecondsRealtime{1.0f};
  if (LevelManager::instance) LevelManager::instance->SetPlayerMovement(true);

  LevelSpawnManager* lsm = LevelSpawnManager::instance.get();
  const bool last = lsm && lsm->IsThisLastTile();
  LogInfo(last ? "true" : "false");
  if (last) {
    lsm->ActivateNextTile();
    if (SoundManager::instance) SoundManager::instance->Play("win");
    co_return;
  }
  if (tilesScript) {
    tilesScript->ActivateNextLevelButton();
    if (TutorialArrowManager::instance) {
      if (Transform* trigger = tilesScript->ShareNextLevelButtonTransform())
        TutorialArrowManager::instance->ActivateArrow(trigger->position(), "Go to next battle", "");
    }
  }
  gameObject()->SetActive(false);
}

}  // namespace fl
