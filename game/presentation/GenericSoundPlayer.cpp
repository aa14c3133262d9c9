/*
 * Reads the saved sound setting once, on waking, so switching sound on later does not start the
 * source.
 */
#include "game/presentation/GenericSoundPlayer.h"

#include "engine/audio/AudioSource.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/SaveKeys.h"

namespace fl {

void GenericSoundPlayer::Awake() {
  if (save::Get(save::kSound) != 1) return;
  if (AudioSource* src = source.get()) src->Play();
}

}  // namespace fl
