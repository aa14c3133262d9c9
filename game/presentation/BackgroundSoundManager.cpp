/*
 * Gives each track in the list an audio source of its own, so changing music means stopping them
 * all and playing the one whose name matches. Muting sets the source volumes to zero without
 * stopping playback, and unmuting puts back the volume stored with each track. Between Start and
 * OnDisable the hub's music setting and missile events drive the same two mute calls.
 */
#include "game/presentation/BackgroundSoundManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "engine/core/Trace.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/MyGameEventsManager.h"
#include "game/core/SaveKeys.h"

namespace fl {

void BackgroundSoundManager::Awake() {
  // When the claim fails no sources are made and the audioSource references stay empty, which the
  // later loops allow for.
  if (!ClaimSingleton(instance, this)) return;
  for (BackgroundSound& t : backgroundSounds) {
    auto* src = gameObject()->AddComponent<AudioSource>();
    src->SetPlayOnAwake(false);
    src->SetLoop(t.loopable);
    src->SetVolume(t.volume);
    src->SetPitch(t.pitch);
    src->SetClip(t.soundClip);
    t.audioSource = src;
  }
}

void BackgroundSoundManager::Start() {
  MyGameEventsManager* hub = MyGameEventsManager::instance.get();
  if (!hub) return;
  hub->onMusicStatusChange.Add(this, &BackgroundSoundManager::SetMusicMuteStatus);
  hub->onMissileLaunch.Add(this, &BackgroundSoundManager::ActivateMissileEffect);
  hub->onMissileHit.Add(this, &BackgroundSoundManager::DeactivateMissileEffect);
}

void BackgroundSoundManager::OnDisable() {
  MyGameEventsManager* hub = MyGameEventsManager::instance.get();
  if (!hub) return;
  hub->onMusicStatusChange.Remove(this, &BackgroundSoundManager::SetMusicMuteStatus);
  hub->onMissileLaunch.Remove(this, &BackgroundSoundManager::ActivateMissileEffect);
  hub->onMissileHit.Remove(this, &BackgroundSoundManager::DeactivateMissileEffect);
}

void BackgroundSoundManager::PlayBackgroundMusic(const std::string& soundName) {
  for (BackgroundSound& t : backgroundSounds) {
    if (t.soundName != soundName) continue;
    // Stops the others after a match is found, so an unknown name leaves the current track
    // playing.
    StopAllBackgroundMusic();
    if (Trace::enabled()) Trace::Emit("music", soundName, TraceArgs(t.volume, t.pitch));
    if (AudioSource* src = t.audioSource.get()) src->Play();
    return;
  }
  Log::Info("Audio not found, Audio Name: " + soundName);
}

void BackgroundSoundManager::StopAllBackgroundMusic() {
  for (BackgroundSound& t : backgroundSounds)
    if (AudioSource* src = t.audioSource.get()) src->Stop();
}

// Zeroes every source, not just the one playing; a track started while muted is silent too, since
// Play sets no volume.
void BackgroundSoundManager::MuteAllBackgroundMusic() {
  for (BackgroundSound& t : backgroundSounds)
    if (AudioSource* src = t.audioSource.get()) src->SetVolume(0.0f);
}

void BackgroundSoundManager::UnmuteAllBackgroundMusic() {
  // Keeps music silent after a missile hit when the player has it switched off.
  // SetMusicMuteStatus(true) passes through here as well, so the saved setting must already be 1
  // when that event is raised.
  if (save::Get(save::kMusic) != 1) return;
  for (BackgroundSound& t : backgroundSounds)
    if (AudioSource* src = t.audioSource.get()) src->SetVolume(t.volume);
}

void BackgroundSoundManager::SetMusicMuteStatus(bool isMusicOn) {
  if (isMusicOn)
    UnmuteAllBackgroundMusic();
  else
    MuteAllBackgroundMusic();
}

void BackgroundSoundManager::ActivateMissileEffect() { MuteAllBackgroundMusic(); }

void BackgroundSoundManager::DeactivateMissileEffect() { UnmuteAllBackgroundMusic(); }

void BackgroundSoundManager::SetVolumeHalf(const std::string&) { MuteAllBackgroundMusic(); }

void BackgroundSoundManager::ResetVolume(const std::string&) { UnmuteAllBackgroundMusic(); }

}  // namespace fl
