#pragma once
// Plays the game's one-shot sound effects by name and owns the sound and music
// settings ("Sound", "Music": 1 = on, absent = on, anything else = off).
// Survives scene changes.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/core/SaveKeys.h"

namespace fl {

class AudioClip;
class AudioSource;

// One named effect; `audio` is the source made for it at start-up.
struct Sounds {
  std::string name;
  float volume = 1.0f;
  std::shared_ptr<AudioClip> clip;
  float pitch = 1.0f;
  Ref<AudioSource> audio;
};

class SoundManager : public Behaviour {
 public:
  static inline Ref<SoundManager> instance;
  static constexpr std::string_view Sound = save::kSound.name;
  static constexpr std::string_view Music = save::kMusic.name;

  std::vector<Sounds> sounds;
  float timer = 0;           // seconds since the last coin sound while the rising pitch is on
  bool still_pitch = false;  // the rising coin pitch is on
  float adsmytim = 60;       // countdown run by the older HUD

  void Play(const std::string& name);
  // The saved sound-effects setting (on unless switched off), readable before any manager runs.
  static bool SoundSetting();
  static bool MusicSetting();
  // The clip of the running manager's effect `name`; null without a manager or such an effect.
  static std::shared_ptr<AudioClip> FindClip(const std::string& name);
  bool IsSoundOn() const;
  bool IsMusicOn() const;
  void SetSound();
  void RefreshSound();
  void SetMusic();
  void RefreshMusic();
  void MuteAllSoundsTemporary();
  void UnmuteAllSoundsTemporary();

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  void SetAllEffectVolumes(bool configured);
  bool refreshedOnce_ = false;
};

}  // namespace fl
