#pragma once
// Anything that takes hit points from projectiles, bombs and the nuke.

namespace fl {

class IDamagable {
 public:
  virtual ~IDamagable() = default;
  virtual void TakeDamage(int damageAmount) = 0;
  virtual void Heal(int healAmount) = 0;
  virtual bool IsDead() = 0;
};

}  // namespace fl
