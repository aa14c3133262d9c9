/*
 * Shows a list of effect objects when a fight ends and hides them when one starts, driven by the
 * level manager's events. Enabling subscribes at once or, without a level manager, tries once more
 * at the end of the frame.
 */
#include "game/presentation/WarParticleScript.h"

#include "game/core/LevelManager.h"

namespace fl {

void WarParticleScript::OnEnable() {
  Subscribe();
  if (!subscribed_) StartCoroutine(SubscribeWhenReady());
}

// A level manager built later in the same scene is there at the end of the frame.
Routine WarParticleScript::SubscribeWhenReady() {
  co_await WaitForEndOfFrame{};
  Subscribe();
}

void WarParticleScript::Subscribe() {
  LevelManager* level = LevelManager::instance.get();
  // The flag keeps the handlers from being added twice.
  if (!level || subscribed_) return;
  level->onFightStart.Add(this, &WarParticleScript::DeactivateEffect);
  level->onFightOver.Add(this, &WarParticleScript::ActivateEffect);
  subscribed_ = true;
}

void WarParticleScript::OnDisable() {
  if (subscribed_)
    if (LevelManager* level = LevelManager::instance.get()) {
      level->onFightStart.Remove(this, &WarParticleScript::DeactivateEffect);
      level->onFightOver.Remove(this, &WarParticleScript::ActivateEffect);
    }
  // Cleared even when the level manager is gone, so the next OnEnable can subscribe again.
  subscribed_ = false;
}

void WarParticleScript::ActivateEffect() {
  for (const Ref<Transform>& e : effects)
    if (e) e->gameObject()->SetActive(true);
}

void WarParticleScript::DeactivateEffect() {
  for (const Ref<Transform>& e : effects)
    if (e) e->gameObject()->SetActive(false);
}

}  // namespace fl
