#pragma once
// Hit points of the player figure and of the direct-steering units. For the
// figure every change is reported through LevelManager's onPlayerHeathChange, and
// running out kills it.
#include "engine/core/GameObject.h"

namespace fl {

class healthctr : public Behaviour {
 public:
  int health = 300;       // current hit points; may go below 0
  int maxHealth = 300;    // health starts here and healing never exceeds it
  bool isPlayer = false;  // set on first activation: the object carries a PlayerController

  void TakeDamage(int damageAmount);
  void Heal(int healAmount);
  void ResetHealthToMax() { health = maxHealth; }
  void OnDead() {}

 protected:
  void Awake() override;

 private:
  void ReportHealth();
};

}  // namespace fl
