/*
 * Opens a tile for play: a coroutine sinks its border, and only then are the enemies, the flag and
 * the hidden exit trigger set up. OnEnable must have stored the border's two positions before
 * ActivateTile starts that coroutine. The exit trigger stays hidden until ActivateNextLevelButton
 * shows it.
 */
#include "game/level/TilesScript.h"

#include "engine/core/Time.h"
#include "engine/spline/SplinePath.h"
#include "engine/ui/Text.h"
#include "game/core/LevelManager.h"
#include "game/level/EnemySpawnManager.h"

namespace fl {

void TilesScript::OnEnable() {
  if (!border) return;
  borderPosition = border->position();
  borderDownPosition = borderPosition - Vector3::up() * 5.0f;
}

void TilesScript::ActivateTile(int pattern) { StartCoroutine(LowerBorder(pattern)); }

// One step per frame: the border covers a share of what is left, so it slows down
// as it reaches the ground; within 0.05 it counts as down.
Routine TilesScript::LowerBorder(int pattern) {
  while (border && Vector3::Distance(border->position(), borderDownPosition) > 0.05f) {
    // At speed 2 and 0.02 s per frame t is 0.04, so the first step covers 0.2 of the 5 units and
    // the border counts as down after 113 steps, about 2.3 s. The clamp keeps a frame longer than
    // 0.5 s from overshooting.
    const float t = Mathf::Clamp01(borderMoveSpeed * Time::deltaTime);
    border->SetPosition(Vector3::Lerp(border->position(), borderDownPosition, t));
    co_await NextFrame{};
  }
  // A tile without a border skips the loop and gets here at once.
  if (EnemySpawnManager::instance) EnemySpawnManager::instance->SpawnEnemyLevel(enemySpawnPoint.get(), pattern);
  if (flag) flag->gameObject()->SetActive(true);
  if (nextLevelButton) nextLevelButton->gameObject()->SetActive(false);
  if (LevelManager::instance) LevelManager::instance->DeactivateCelebrationParticles();
}

void TilesScript::ActivateNextLevelButton() {
  if (nextLevelButton) nextLevelButton->gameObject()->SetActive(true);
}

void TilesScript::SetTileText(std::string_view text) {
  if (tileNameText) tileNameText->SetText(text);
}

SplinePath* TilesScript::ShareTruckPath() const { return truckPath.get(); }

Transform* TilesScript::SharePlayerSpawnPosition() const {
  return playerSpawnPoint ? playerSpawnPoint.get() : transform();
}

}  // namespace fl
