#pragma once
// The power-up field around the figure: switched on while a fight runs, it makes
// allied soldiers inside fire faster and shows an icon over their heads.
#include <vector>

#include "engine/core/GameObject.h"

namespace fl {

class AlliesBooster;
class LevelManager;
struct Prefab;

class PlayerPowerupRad : public Behaviour {
 public:
  const Prefab* powerUpCanvas = nullptr;  // the icon shown above a boosted ally
  Ref<Transform> fieldGraphics;           // the visible field; may be empty
  bool isOn() const { return on_; }

  void SwitchOn();
  // Also returns every ally still inside to its normal rate.
  void SwitchOff();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;

 private:
  Routine Connect();
  void SetField(bool on);
  Ref<LevelManager> source_;                // where the fight handlers are subscribed
  std::vector<Ref<AlliesBooster>> inside_;  // boosted by this field, oldest first
  bool on_ = false;
};

// On an allied soldier: the boost the field gives and takes back.
class AlliesBooster : public Behaviour {
 public:
  float boostedShootingSpeed = 0.8f;  // seconds between shots inside the field
  float normalShootingSpeed = 1.0f;   // seconds between shots outside it
  Ref<Transform> iconPosition;        // above the soldier's head; the soldier itself when empty
  Ref<Transform> icon;                // the icon shown now, if any

  void ActivateBooster(const Prefab* iconCanvas);
  void DeactivateBooster();
};

// Marks the field's object; no behaviour.
class PowerupRadHandler : public Behaviour {};

}  // namespace fl
