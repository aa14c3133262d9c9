/*
 * Passes the global volume and pause calls on to AudioSystem, and joins or leaves its listener
 * list as the component is enabled or disabled.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace fl {

float AudioListener::volume() { return AudioSystem::Get().masterVolume(); }
void AudioListener::SetVolume(float v) { AudioSystem::Get().SetMasterVolume(v); }
bool AudioListener::pause() { return AudioSystem::Get().paused(); }
void AudioListener::SetPause(bool p) { AudioSystem::Get().SetPaused(p); }

void AudioListener::OnEnable() { AudioSystem::Get().AddListener(this); }

void AudioListener::OnDisable() {
  // Without an audio system there is no list to leave.
  if (AudioSystem* sys = AudioSystem::TryGet()) sys->RemoveListener(this);
}

}  // namespace fl
