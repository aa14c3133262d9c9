/*
 * Keeps the hit points of the figure or another object. For the figure, changes are reported to
 * the level manager and running out kills it through PlayerController; for others only the number
 * changes.
 */
#include "game/player/healthctr.h"

#include "engine/core/Log.h"
#include "game/core/LevelManager.h"
#include "game/player/PlayerController.h"

namespace fl {

void healthctr::Awake() {
  health = maxHealth;
  isPlayer = GetComponent<PlayerController>() != nullptr;
}

void healthctr::ReportHealth() {
  if (LevelManager::instance)
    LevelManager::instance->ActivatePlayerDamageEvent(health, maxHealth);
  else
    Log::Info("No level manager found");
}

void healthctr::TakeDamage(int damageAmount) {
  health -= damageAmount;
  if (!isPlayer) return;
  // Reported before the kill, so the final amount goes out first; it can be negative, as 1 point
  // left and 3 damage give -2.
  ReportHealth();
  if (health <= 0)
    if (auto* player = GetComponent<PlayerController>()) player->KillPlayer();
}

void healthctr::Heal(int healAmount) {
  health += healAmount;
  if (health > maxHealth) health = maxHealth;
  if (isPlayer) ReportHealth();
}

}  // namespace fl
