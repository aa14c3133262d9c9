/*
 * Holds the settings of one source and turns its calls into voice commands on AudioSystem. Only
 * the main clip's slot is remembered, in mainVoice_; one-shots are found through the source
 * pointer stored in each voice. AudioSystem resets mainVoice_ to -1 when that voice ends or loses
 * its slot, so a later call does not steer a stranger's voice.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace fl {

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  if (mainVoice_ >= 0)
    if (AudioSystem* sys = AudioSystem::TryGet()) sys->StopVoice(mainVoice_);
  clip_ = std::move(clip);
  // A start time chosen for the old clip means nothing in the new one.
  startTime_ = 0;
}

void AudioSource::SetVolume(float v) {
  volume_ = std::clamp(v, 0.0f, 1.0f);
  Changed();
}

void AudioSource::SetPitch(float p) {
  pitch_ = std::clamp(p, 0.0f, 3.0f);
  Changed();
}

void AudioSource::SetLoop(bool l) {
  loop_ = l;
  Changed();
}

void AudioSource::SetMute(bool m) {
  mute_ = m;
  Changed();
}

void AudioSource::SetSpatialBlend(float b) {
  spatialBlend_ = std::clamp(b, 0.0f, 1.0f);
  Changed();
}

void AudioSource::SetMinDistance(float d) {
  minDistance_ = std::max(d, 0.01f);
  Changed();
}

void AudioSource::SetMaxDistance(float d) {
  maxDistance_ = std::max(d, 0.01f);
  Changed();
}

// Voices already running get the new settings here; a voice started later reads them from the
// fields.
void AudioSource::Changed() {
  if (AudioSystem* sys = AudioSystem::TryGet()) sys->RefreshVoicesOf(this);
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Log::Warning("AudioSource '" + name() + "': can not play a disabled audio source");
    return;
  }
  StartMain();
}

// Releases a pause even when there is no clip, because one-shots may be held by it too. The old
// main voice is stopped before the new one starts, so a source never has two.
void AudioSource::StartMain() {
  AudioSystem& sys = AudioSystem::Get();
  if (paused_) {
    paused_ = false;
    sys.PauseVoicesOf(this, false);
  }
  if (!clip_) return;
  sys.StopVoice(mainVoice_);
  mainVoice_ = sys.StartVoice(this, clip_, 1.0f, false);
  // The start time is used once: after SetTime(2) on a stopped source, the next Play starts at 2 s
  // and the one after it at 0.
  if (startTime_ > 0) {
    sys.SeekVoice(mainVoice_, startTime_);
    startTime_ = 0;
  }
}

void AudioSource::Stop() {
  if (AudioSystem* sys = AudioSystem::TryGet()) sys->StopVoicesOf(this);
  mainVoice_ = -1;
  paused_ = false;
  startTime_ = 0;
}

void AudioSource::Pause() {
  if (paused_) return;
  paused_ = true;
  if (AudioSystem* sys = AudioSystem::TryGet()) sys->PauseVoicesOf(this, true);
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  if (AudioSystem* sys = AudioSystem::TryGet()) sys->PauseVoicesOf(this, false);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
  if (!clip) {
    Log::Warning("AudioSource '" + name() + "': PlayOneShot was called without a clip");
    return;
  }
  if (!isActiveAndEnabled()) {
    Log::Warning("AudioSource '" + name() + "': can not play a disabled audio source");
    return;
  }
  AudioSystem::Get().StartVoice(this, clip, std::clamp(volumeScale, 0.0f, 1.0f), true);
}

bool AudioSource::isPlaying() const {
  if (mainVoice_ < 0 || paused_) return false;
  const AudioSystem* sys = AudioSystem::TryGet();
  return sys && sys->VoiceSounding(mainVoice_);
}

float AudioSource::time() const {
  if (mainVoice_ < 0) return startTime_;
  const AudioSystem* sys = AudioSystem::TryGet();
  return sys ? static_cast<float>(sys->VoicePosition(mainVoice_)) : 0.0f;
}

// The time is limited to the clip, so 12 s in a 10 s clip becomes 10, and without a clip it is 0.
// A live voice jumps at once; otherwise the value waits for StartMain.
void AudioSource::SetTime(float seconds) {
  const float len = clip_ ? static_cast<float>(clip_->length()) : 0.0f;
  const float t = std::clamp(seconds, 0.0f, len);
  AudioSystem* sys = AudioSystem::TryGet();
  if (mainVoice_ >= 0 && sys)
    sys->SeekVoice(mainVoice_, t);
  else
    startTime_ = t;
}

void AudioSource::OnEnable() {
  if (playOnAwake_ && clip_) StartMain();
}

// Clears the pause, so enabling again does not start out held. Unlike Stop, it keeps startTime_.
void AudioSource::OnDisable() {
  if (AudioSystem* sys = AudioSystem::TryGet()) sys->StopVoicesOf(this);
  mainVoice_ = -1;
  paused_ = false;
}

}  // namespace fl
