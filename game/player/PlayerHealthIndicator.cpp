/*
 * Keeps the health bar in step with the figure through two level manager events, one for changed
 * hit points and one for death. Enabling starts a delayed subscription and disabling undoes it;
 * `subscribed_` pairs the two, so no handler is added twice.
 */
#include "game/player/PlayerHealthIndicator.h"

#include "engine/ui/Image.h"
#include "game/core/LevelManager.h"

namespace fl {

void PlayerHealthIndicator::OnEnable() { StartCoroutine(Subscribe()); }

// Waits for the level run controller of a freshly loaded scene to register.
Routine PlayerHealthIndicator::Subscribe() {
  co_await WaitForSeconds{0.2f};
  if (subscribed_ || !LevelManager::instance) co_return;
  LevelManager::instance->onPlayerHeathChange.Add(this, &PlayerHealthIndicator::UpdateHealthBar);
  LevelManager::instance->onPlayerDead.Add(this, &PlayerHealthIndicator::DeactivateHealthBar);
  subscribed_ = true;
}

void PlayerHealthIndicator::OnDisable() {
  if (subscribed_ && LevelManager::instance) {
    LevelManager::instance->onPlayerHeathChange.Remove(this, &PlayerHealthIndicator::UpdateHealthBar);
    LevelManager::instance->onPlayerDead.Remove(this, &PlayerHealthIndicator::DeactivateHealthBar);
  }
  subscribed_ = false;
}

void PlayerHealthIndicator::UpdateHealthBar(int currentHealthAmount, int maxHealth) {
  // The cast comes before the division, as 3 / 4 in integers would give 0 instead of 0.75. Hit
  // points below zero clamp to an empty bar, and a maximum of zero leaves the fill unchanged.
  if (healthFill && maxHealth != 0)
    healthFill->fillAmount = Mathf::Clamp01(static_cast<float>(currentHealthAmount) / static_cast<float>(maxHealth));
}

void PlayerHealthIndicator::DeactivateHealthBar() {
  Transform* bar = healthBar ? healthBar.get() : transform();
  bar->gameObject()->SetActive(false);
}

}  // namespace fl
