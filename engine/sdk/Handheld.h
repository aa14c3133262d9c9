#pragma once
// The device's vibration motor. The desktop has none: each vibration is logged.
namespace fl {

// Static access to the vibration motor.
class Handheld {
 public:
  // The standard short vibration.
  static void Vibrate();
  // Vibrations in this engine's run.
  static int vibrations();
};

}  // namespace fl
