#include "game/units/AlliesHealth.h"

#include "engine/physics/CapsuleCollider.h"
#include "game/units/AnimationHandler.h"
#include "game/units/ArmySpawnManager.h"
#include "game/units/ai/StateController.h"

namespace fl {

void AlliesHealth::Start() {
  currentHealth = maxHealth;
  animHandler = GetComponent<AnimationHandler>();
}

// A hit on a dead unit lowers the health further and raises onUnitDead again;
// the death sequence itself runs once.
void AlliesHealth::TakeDamage(int damageAmount) {
  currentHealth -= damageAmount;
  if (currentHealth > 0) return;
  UnitDead();
  if (auto* sc = GetComponent<StateController>()) sc->onUnitDead.Invoke(transform());
}

void AlliesHealth::Heal(int) {}

bool AlliesHealth::IsDead() { return currentHealth <= 0; }

void AlliesHealth::ResetHealthToMax() { currentHealth = maxHealth; }

void AlliesHealth::DisableController() {
  if (auto* sc = GetComponent<StateController>()) sc->SetEnabled(false);
  if (auto* capsule = GetComponent<CapsuleCollider>()) capsule->SetEnabled(false);
}

// Soldiers lie for deathDelay seconds for their death animation; tanks go at once (the wreck stays).
void AlliesHealth::UnitDead() {
  if (isDead) return;
  DisableController();
  ReduceUnitFromLists();
  if (AnimationHandler* h = animHandler.get()) {
    h->PlayAnimation("Dead");
    h->SetEnabled(false);
  }
  PlayDestroyParticles();
  isDead = true;
  SpawnCoin();
  Destroy(gameObject(), deathDelay);
}

void AlliesHealth::ReduceUnitFromLists() {
  if (ArmySpawnManager* army = ArmySpawnManager::instance.get()) army->ReduceSpawnNumber(unitType, transform());
}

void AlliesHealth::PlayDestroyParticles() {}

void AlliesHealth::SpawnCoin() {
  Transform* c = coin.get();
  if (!c) return;
  c->SetParent(nullptr);
  c->gameObject()->SetActive(true);
}

}  // namespace fl
