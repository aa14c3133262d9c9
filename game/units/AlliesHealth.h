#pragma once
// Hit points and the death sequence of a unit driven by the asset AI: allied
// soldiers carry it directly; tanks and enemies carry a subclass.
#include "engine/core/GameObject.h"
#include "game/units/IDamagable.h"
#include "game/units/UnitType.h"

namespace fl {

class AnimationHandler;

class AlliesHealth : public Behaviour, public IDamagable {
 public:
  Ref<Transform> coin;                        // hidden coin child released on death; may be empty
  UnitType unitType = UnitType::FootSoldier;  // selects the ally list
  int currentHealth = 0;                      // hit points; set to maxHealth on first activation
  int maxHealth = 10;                         // full hit points
  bool isDead = false;                        // the death sequence has run
  float deathDelay = 3.0f;                    // seconds the body stays after death (its animation), >= 0
  Ref<AnimationHandler> animHandler;          // looked up on first activation

  void TakeDamage(int damageAmount) override;
  void Heal(int healAmount) override;
  bool IsDead() override;
  virtual void UnitDead();
  virtual void ReduceUnitFromLists();
  virtual void PlayDestroyParticles();
  virtual void SpawnCoin();

  void ResetHealthToMax();

 protected:
  void Start() override;

  // Turns off the unit's state controller and capsule collider (so area damage no longer finds it).
  void DisableController();
};

}  // namespace fl
