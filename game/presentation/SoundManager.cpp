/*
 * Gives each configured effect its own audio source on waking, then plays effects by name through
 * those sources. The settings are read from the saved preferences at each query, so the static
 * getters need no instance. Effects are silenced by setting their source volumes to zero, while
 * music changes are announced through the events hub. The temporary mute also calls the background
 * music manager directly. Update times the window in which repeated "tag" sounds climb in pitch.
 */
#include "game/presentation/SoundManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Singleton.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/MyGameEventsManager.h"
#include "game/core/SaveKeys.h"
#include "game/presentation/BackgroundSoundManager.h"

namespace fl {

void SoundManager::Awake() {
  if (!ClaimSingleton(instance, this, SingletonDuplicate::DestroyOwnObject, SingletonKeepAlive::OwnObject)) return;
  for (Sounds& s : sounds) {
    auto* src = gameObject()->AddComponent<AudioSource>();
    src->SetPlayOnAwake(false);
    src->SetClip(s.clip);
    src->SetVolume(s.volume);
    src->SetPitch(s.pitch);
    s.audio = src;
  }
}

void SoundManager::OnEnable() {
  // A duplicate is on its way out and does nothing more.
  if (refreshedOnce_ || instance.get() != this) return;
  refreshedOnce_ = true;
  RefreshMusic();
}

bool SoundManager::SoundSetting() { return save::Get(save::kSound) == 1; }

bool SoundManager::MusicSetting() { return save::Get(save::kMusic) == 1; }

std::shared_ptr<AudioClip> SoundManager::FindClip(const std::string& name) {
  if (SoundManager* sm = instance.get())
    for (const Sounds& s : sm->sounds)
      if (s.name == name) return s.clip;
  return nullptr;
}

bool SoundManager::IsSoundOn() const { return SoundSetting(); }

bool SoundManager::IsMusicOn() const { return MusicSetting(); }

void SoundManager::Play(const std::string& name) {
  if (!IsSoundOn()) return;
  for (Sounds& s : sounds) {
    if (s.name != name) continue;
    AudioSource* src = s.audio.get();
    if (!src) return;
    src->Stop();
    // Tags less than a second apart play at 1.00, 1.01, 1.02 and so on; once the timer passes 1
    // second, Update ends the run and the next tag starts again at 1.00.
    if (name == "tag") {
      if (still_pitch) {
        timer = 0;
        src->SetPitch(src->pitch() + 0.01f);
      } else {
        src->SetPitch(1.0f);
        still_pitch = true;
      }
    }
    src->Play();
    return;
  }
}

void SoundManager::Update() {
  if (still_pitch && timer <= 1.0f) {
    timer += Time::deltaTime;
  } else {
    timer = 0;
    still_pitch = false;
  }
}

void SoundManager::SetAllEffectVolumes(bool configured) {
  for (Sounds& s : sounds)
    if (AudioSource* src = s.audio.get()) src->SetVolume(configured ? s.volume : 0.0f);
}

void SoundManager::SetSound() {
  PlayerPrefs::SetInt(Sound, IsSoundOn() ? 0 : 1);
  RefreshSound();
}

void SoundManager::RefreshSound() { SetAllEffectVolumes(IsSoundOn()); }

void SoundManager::SetMusic() {
  // The write must come first: the next line reads the setting back through IsMusicOn to announce
  // the new state.
  PlayerPrefs::SetInt(Music, IsMusicOn() ? 0 : 1);
  if (MyGameEventsManager* hub = MyGameEventsManager::instance.get()) hub->ActivateMusicStatusChange(IsMusicOn());
}

void SoundManager::RefreshMusic() {
  if (MyGameEventsManager* hub = MyGameEventsManager::instance.get()) hub->ActivateMusicStatusChange(IsMusicOn());
}

void SoundManager::MuteAllSoundsTemporary() {
  SetAllEffectVolumes(false);
  if (BackgroundSoundManager* bg = BackgroundSoundManager::instance.get()) bg->MuteAllBackgroundMusic();
}

void SoundManager::UnmuteAllSoundsTemporary() {
  // Muting leaves the saved setting untouched, so it decides here whether the effects get their
  // configured volumes back or stay at zero.
  if (IsSoundOn()) SetAllEffectVolumes(true);
  if (BackgroundSoundManager* bg = BackgroundSoundManager::instance.get()) bg->UnmuteAllBackgroundMusic();
  RefreshMusic();
}

}  // namespace fl
