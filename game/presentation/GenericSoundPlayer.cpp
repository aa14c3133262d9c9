#include "game/presentation/GenericSoundPlayer.h"

#include "engine/audio/AudioSource.h"
#include "engine/prefs/PlayerPrefs.h"

namespace fl {

void GenericSoundPlayer::Awake() {
  if (PlayerPrefs::GetInt("Sound", 1) != 1) return;
  if (AudioSource* src = source.get()) src->Play();
}

}  // namespace fl
