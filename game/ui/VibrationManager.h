#pragma once
// Owns the vibration setting ("Vibration", 1 = on, default on); the only way the
// game vibrates the device.
#include "engine/core/GameObject.h"
#include "game/core/SaveKeys.h"

namespace fl {

class VibrationManager : public Behaviour {
 public:
  static inline Ref<VibrationManager> instance;
  static constexpr std::string_view kVibrationKey = save::kVibration.name;

  int IsVibrationOn() const;  // the stored value, 1 when absent
  void SetVibrations();       // toggles the stored setting
  void VibrateDevice();       // one short vibration when the setting is on

 protected:
  void Awake() override;
};

}  // namespace fl
