#include "game/units/AllyArmySkinSelector.h"

#include "game/core/LevelManager.h"
#include "game/units/AlliesHealth.h"

namespace fl {

// Each armoured soldier uses up one armour box of the current armory.
void AllyArmySkinSelector::Start() {
  LevelManager* level = LevelManager::instance.get();
  const bool armoured = level && level->IsArmoured();
  if (armoured)
    if (auto* health = GetComponent<AlliesHealth>()) {
      health->maxHealth += healthBenifit;
      health->currentHealth = health->maxHealth;
    }
  if (Transform* armour = armorTransform.get()) armour->gameObject()->SetActive(armoured);
}

}  // namespace fl
