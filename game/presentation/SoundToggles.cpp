/*
 * Shows the saved sound and music settings on two toggles and their off icons, then passes later
 * toggle changes to the sound manager.
 */
#include "game/presentation/SoundToggles.h"

#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "game/presentation/SoundManager.h"

namespace fl {

namespace {
void Show(Toggle* toggle, Image* offIcon, bool on) {
  if (toggle) toggle->SetIsOnWithoutNotify(on);
  if (offIcon) offIcon->SetEnabled(!on);
}
}  // namespace

void SoundToggles::Awake() {
  Show(soundToggle.get(), soundOffIcon.get(), SoundManager::SoundSetting());
  Show(musicToggle.get(), musicOffIcon.get(), SoundManager::MusicSetting());
  if (Toggle* t = soundToggle.get()) t->onValueChanged.Add(this, &SoundToggles::OnSoundToggled);
  if (Toggle* t = musicToggle.get()) t->onValueChanged.Add(this, &SoundToggles::OnMusicToggled);
}

// The toggle's new value is ignored: SetSound inverts the saved setting, so each extra call would
// flip it again.
void SoundToggles::OnSoundToggled(bool) {
  if (SoundManager* sm = SoundManager::instance.get()) sm->SetSound();
}

void SoundToggles::OnMusicToggled(bool) {
  if (SoundManager* sm = SoundManager::instance.get()) sm->SetMusic();
}

}  // namespace fl
