/*
 * Keeps the vibration setting in the saved preferences and reads it again before vibrating, so a
 * toggle takes effect on the very next call with nothing cached.
 */
#include "game/ui/VibrationManager.h"

#include "engine/core/Singleton.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/sdk/Handheld.h"
#include "game/core/SaveKeys.h"

namespace fl {

void VibrationManager::Awake() { ClaimSingleton(instance, this); }

int VibrationManager::IsVibrationOn() const { return save::Get(save::kVibration); }

void VibrationManager::SetVibrations() { PlayerPrefs::SetInt(kVibrationKey, IsVibrationOn() == 1 ? 0 : 1); }

void VibrationManager::VibrateDevice() {
  if (IsVibrationOn() == 1) Handheld::Vibrate();
}

}  // namespace fl
