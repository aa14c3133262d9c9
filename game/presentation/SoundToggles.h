#pragma once
// The sound and music toggles of a screen: they show the saved settings when the
// screen wakes and switch them through the sound manager when pressed.
#include "engine/core/GameObject.h"

namespace fl {

class Image;
class Toggle;

class SoundToggles : public Behaviour {
 public:
  Ref<Toggle> soundToggle;  // may be empty
  Ref<Toggle> musicToggle;  // may be empty
  Ref<Image> soundOffIcon;  // shown while sound effects are off; may be empty
  Ref<Image> musicOffIcon;  // shown while music is off; may be empty

  // Flip the saved setting through the running sound manager (nothing without one).
  void OnSoundToggled(bool on);
  void OnMusicToggled(bool on);

 protected:
  // Shows the saved settings (read directly: on the first build of the menu the
  // sound manager has not registered yet) and starts listening to the toggles.
  void Awake() override;
};

}  // namespace fl
