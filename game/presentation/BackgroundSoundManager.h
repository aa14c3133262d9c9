#pragma once
// Plays one looping music track at a time by name, and mutes or restores music.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace fl {

class AudioClip;
class AudioSource;

// One named music track; `audioSource` is made for it at start-up.
struct BackgroundSound {
  int soundID = 0;  // not used for lookup
  std::string soundName;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loopable = true;
  std::shared_ptr<AudioClip> soundClip;
  Ref<AudioSource> audioSource;
};

class BackgroundSoundManager : public Behaviour {
 public:
  static inline Ref<BackgroundSoundManager> instance;

  std::vector<BackgroundSound> backgroundSounds;

  void PlayBackgroundMusic(const std::string& soundName);
  void StopAllBackgroundMusic();
  void MuteAllBackgroundMusic();
  void UnmuteAllBackgroundMusic();
  void SetMusicMuteStatus(bool isMusicOn);
  void ActivateMissileEffect();
  void DeactivateMissileEffect();
  // Both ignore the name and act on all music.
  void SetVolumeHalf(const std::string& audioName);
  void ResetVolume(const std::string& audioName);

 protected:
  void Awake() override;
  void Start() override;
  void OnDisable() override;
};

}  // namespace fl
