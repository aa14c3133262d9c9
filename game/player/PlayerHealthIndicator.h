#pragma once
// The figure's health bar: fills with the current share of hit points and hides
// when the figure dies.
#include "engine/core/GameObject.h"

namespace fl {

class Image;

class PlayerHealthIndicator : public Behaviour {
 public:
  Ref<Image> healthFill;     // fill amount shows current / maximum
  Ref<Transform> healthBar;  // the whole bar; hidden on death

  void UpdateHealthBar(int currentHealthAmount, int maxHealth);
  void DeactivateHealthBar();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine Subscribe();
  bool subscribed_ = false;
};

}  // namespace fl
