/*
 * Keeps a table of voices that matches the backend's slots one to one; a slot is in use while its
 * voice has a source. StartVoice takes a slot through TakeSlot, and MixFor turns source settings,
 * master volume and listener place into the numbers the backend applies. OnUpdate moves the
 * backend on, frees finished voices and refreshes spatial ones. Pausing has two layers, a flag per
 * voice and a global one, and a voice advances only when both are clear. Install swaps the backend
 * under voices that are still playing.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/OpenALBackend.h"
#include "engine/audio/SilentBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

namespace fl {

namespace {

std::unique_ptr<AudioBackend> MakeBackend(AudioBackendKind kind) {
  if (kind == AudioBackendKind::OpenAL) return std::make_unique<OpenALBackend>(AudioSystem::kMaxVoices);
  return std::make_unique<SilentBackend>(AudioSystem::kMaxVoices);
}

std::unique_ptr<AudioBackend> OpenSilent() {
  auto b = MakeBackend(AudioBackendKind::Silent);
  std::string ignored;
  b->Open(ignored);
  return b;
}

}  // namespace

// A headless run, or one without an engine, goes straight to the silent backend and so logs no
// failure. Otherwise OpenAL is tried, and UseBackend falls back to silence.
AudioSystem::AudioSystem() {
  const Engine* e = Engine::TryGet();
  if (e && !e->config().headless)
    UseBackend(MakeBackend(AudioBackendKind::OpenAL));
  else
    Install(OpenSilent());
}

AudioSystem::~AudioSystem() {
  // Every source has stopped its voices in OnDisable by now; silence any left.
  for (int slot = 0; slot < voiceCapacity(); ++slot)
    if (voices_[slot].source) backend_->StopVoice(slot);
}

AudioSystem& AudioSystem::Get() { return Engine::Get().GetModule<AudioSystem>(); }

AudioSystem* AudioSystem::TryGet() {
  Engine* e = Engine::TryGet();
  return e ? e->FindModule<AudioSystem>() : nullptr;
}

// Before the module exists the answer is predicted from the config, by the same test the
// constructor uses to pick a backend.
bool AudioSystem::MixesClips() {
  if (const AudioSystem* a = TryGet()) return a->backendKind() != AudioBackendKind::Silent;
  const Engine* e = Engine::TryGet();
  return e && !e->config().headless;
}

SilentBackend* AudioSystem::silent() {
  return backend_->kind() == AudioBackendKind::Silent ? static_cast<SilentBackend*>(backend_.get()) : nullptr;
}

bool AudioSystem::ForceBackend(AudioBackendKind kind) { return UseBackend(MakeBackend(kind)); }

// Success needs an open device with at least one slot. On failure a silent backend already in
// place stays, with its voices untouched, while any other is replaced by a new silent one.
bool AudioSystem::UseBackend(std::unique_ptr<AudioBackend> backend) {
  std::string error;
  if (backend && backend->Open(error) && backend->voiceCount() > 0) {
    Install(std::move(backend));
    return true;
  }
  // A sound device that was asked for and failed is worth a warning; a silent run
  // that never wanted one is not.
  const bool wanted = backend && backend->kind() != AudioBackendKind::Silent;
  Log::Write(wanted ? LogLevel::Warning : LogLevel::Normal,
             std::string("Audio: ") + (backend ? backend->name() : "no backend") + " unavailable (" +
                 (error.empty() ? "no voices" : error) + "); sound is recorded silently");
  if (!backend_ || backend_->kind() != AudioBackendKind::Silent) Install(OpenSilent());
  return false;
}

// Expects a backend that is already open. Voices are copied out and stopped on the old backend
// before the swap, then started again on the new one.
void AudioSystem::Install(std::unique_ptr<AudioBackend> next) {
  // Voices still sounding move across, oldest first; if the new backend has
  // fewer slots, the newest ones are kept.
  struct Moving {
    Voice voice;
    double position;
  };
  std::vector<Moving> moving;
  for (int slot = 0; slot < voiceCapacity(); ++slot) {
    Voice& v = voices_[slot];
    if (!v.source) continue;
    // Copy and position are taken before StopVoice, which wipes both the table entry and the
    // backend's slot.
    if (!backend_->VoiceFinished(slot)) moving.push_back({v, backend_->VoicePosition(slot)});
    StopVoice(slot);
  }
  std::sort(moving.begin(), moving.end(),
            [](const Moving& a, const Moving& b) { return a.voice.serial < b.voice.serial; });

  backend_ = std::move(next);
  voices_.assign(static_cast<size_t>(std::min(kMaxVoices, backend_->voiceCount())), Voice{});
  activeVoices_ = 0;
  // With 40 voices and 32 slots this is 8, so the 8 oldest are dropped and the rest fill slots 0
  // to 31.
  const size_t first = moving.size() > voices_.size() ? moving.size() - voices_.size() : 0;
  for (size_t i = first; i < moving.size(); ++i) {
    const int slot = static_cast<int>(i - first);
    voices_[slot] = moving[i].voice;
    ++activeVoices_;
    Voice& v = voices_[slot];
    backend_->StartVoice(slot, v.clip, MixFor(v), v.source, v.oneShot, v.paused || paused_);
    backend_->SeekVoice(slot, moving[i].position);
    // The slot number may have changed, so the source must be told. A main voice that was dropped
    // keeps the -1 set by StopVoice.
    if (!v.oneShot) v.source->mainVoice_ = slot;
  }
}

// The master volume is baked into each voice's gain, so every live voice needs a new mix.
void AudioSystem::SetMasterVolume(float v) {
  masterVolume_ = std::clamp(v, 0.0f, 1.0f);
  for (int slot = 0; slot < voiceCapacity(); ++slot)
    if (voices_[slot].source) backend_->UpdateVoice(slot, MixFor(voices_[slot]));
}

// Lifting the global pause leaves voices held whose own source is paused.
void AudioSystem::SetPaused(bool p) {
  if (p == paused_) return;
  paused_ = p;
  for (int slot = 0; slot < voiceCapacity(); ++slot)
    if (voices_[slot].source) backend_->PauseVoice(slot, paused_ || voices_[slot].paused);
}

void AudioSystem::OnUpdate(float /*dt*/) {
  // Sound runs in real time: the unscaled step, whatever the time scale.
  backend_->Advance(Time::unscaledDeltaTime);
  for (int slot = 0; slot < voiceCapacity(); ++slot) {
    Voice& v = voices_[slot];
    if (!v.source) continue;
    // Checked after Advance, so a voice that ends within this frame frees its slot in the same
    // frame.
    if (backend_->VoiceFinished(slot)) {
      StopVoice(slot);
      continue;
    }
    // A spatial voice changes as source or listener moves, without any setter being called. A
    // plain 2D mix does not depend on place, so the setters' refresh is enough for it.
    if (v.source->spatialBlend_ > 0) backend_->UpdateVoice(slot, MixFor(v));
  }
}

// Prefers a free slot, then the oldest one-shot, then the oldest voice of any kind; a lower serial
// is older. With all slots taken by main voice 4 and one-shots 5 and 7, it takes 5, so music
// outlives effects.
int AudioSystem::TakeSlot() {
  int oldestOneShot = -1, oldest = -1;
  for (int slot = 0; slot < voiceCapacity(); ++slot) {
    const Voice& v = voices_[slot];
    if (!v.source) return slot;
    if (oldest < 0 || v.serial < voices_[oldest].serial) oldest = slot;
    if (v.oneShot && (oldestOneShot < 0 || v.serial < voices_[oldestOneShot].serial)) oldestOneShot = slot;
  }
  const int slot = oldestOneShot >= 0 ? oldestOneShot : oldest;
  // Also resets mainVoice_ of a source that loses its main voice, so it does not go on steering
  // the slot's next user.
  StopVoice(slot);
  return slot;
}

// Source and clip must not be null: a null source marks a free slot, and MixFor reads through it.
// The voice is filled in before MixFor for that reason.
int AudioSystem::StartVoice(AudioSource* source, const std::shared_ptr<AudioClip>& clip, float volumeScale,
                            bool oneShot) {
  const int slot = TakeSlot();
  Voice& v = voices_[slot];
  v.source = source;
  v.clip = clip;
  v.volumeScale = volumeScale;
  v.oneShot = oneShot;
  v.paused = false;
  v.serial = nextSerial_++;
  ++activeVoices_;
  const VoiceMix mix = MixFor(v);
  backend_->StartVoice(slot, clip, mix, source, oneShot, paused_);
  if (Trace::enabled()) Trace::Emit("sound", clip->name(), TraceArgs(mix.volume, mix.pitch));
  return slot;
}

// Slots out of range, such as the -1 of a source with no main voice, and free slots are ignored,
// so callers need not check.
void AudioSystem::StopVoice(int slot) {
  if (slot < 0 || slot >= voiceCapacity()) return;
  Voice& v = voices_[slot];
  if (!v.source) return;
  backend_->StopVoice(slot);
  // Has to run before the voice is cleared, as it reads v.source. The slot comparison leaves the
  // source alone if it already points to another voice.
  if (!v.oneShot && v.source->mainVoice_ == slot) v.source->mainVoice_ = -1;
  v = Voice{};
  --activeVoices_;
}

void AudioSystem::StopVoicesOf(AudioSource* source) {
  for (int slot = 0; slot < voiceCapacity(); ++slot)
    if (voices_[slot].source == source) StopVoice(slot);
}

void AudioSystem::PauseVoicesOf(AudioSource* source, bool paused) {
  for (int slot = 0; slot < voiceCapacity(); ++slot) {
    Voice& v = voices_[slot];
    if (v.source != source) continue;
    v.paused = paused;
    // While the global pause is on, unpausing a source only clears the voice's flag; the sound
    // resumes in SetPaused.
    backend_->PauseVoice(slot, paused || paused_);
  }
}

void AudioSystem::RefreshVoicesOf(AudioSource* source) {
  for (int slot = 0; slot < voiceCapacity(); ++slot)
    if (voices_[slot].source == source) backend_->UpdateVoice(slot, MixFor(voices_[slot]));
}

// The global pause is not part of the test, which is why isPlaying stays true during it.
bool AudioSystem::VoiceSounding(int slot) const {
  return slot >= 0 && slot < voiceCapacity() && voices_[slot].source && !voices_[slot].paused &&
         !backend_->VoiceFinished(slot);
}

double AudioSystem::VoicePosition(int slot) const {
  return slot >= 0 && slot < voiceCapacity() && voices_[slot].source ? backend_->VoicePosition(slot) : 0.0;
}

void AudioSystem::SeekVoice(int slot, double seconds) {
  if (slot >= 0 && slot < voiceCapacity() && voices_[slot].source) backend_->SeekVoice(slot, seconds);
}

void AudioSystem::AddListener(AudioListener* l) {
  if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) return;
  listeners_.push_back(l);
  // Tests for exactly 2, so a third listener does not repeat the warning.
  if (listeners_.size() == 2)
    Log::Warning("There are 2 audio listeners in the scene; sound is heard from the first one enabled");
}

void AudioSystem::RemoveListener(AudioListener* l) {
  auto it = std::find(listeners_.begin(), listeners_.end(), l);
  if (it != listeners_.end()) listeners_.erase(it);
}

// Works from the current state alone and changes nothing, so it can be called at any time for a
// voice that has a source.
VoiceMix AudioSystem::MixFor(const Voice& v) const {
  const AudioSource& s = *v.source;
  VoiceMix m;
  m.volume = std::clamp(s.volume_ * v.volumeScale, 0.0f, 1.0f);
  m.pitch = s.pitch_;
  m.loop = !v.oneShot && s.loop_;
  m.mute = s.mute_;
  float distanceGain = 1.0f;
  if (s.spatialBlend_ > 0) {
    Vector3 ears;
    Quaternion facing = Quaternion::identity();
    if (const AudioListener* l = listener()) {
      ears = l->transform()->position();
      facing = l->transform()->rotation();
    }
    const Vector3 offset = s.transform()->position() - ears;
    const float dist = offset.magnitude();
    const float far = std::min(dist, s.maxDistance_);
    // Inverse distance: with a minimum of 1, a source 4 units away gets 0.25, and with a maximum
    // of 500 it never drops below 0.002. The minimum is at least 0.01, so distance 0 takes the
    // first branch and does not divide by zero.
    const float attenuation = far <= s.minDistance_ ? 1.0f : s.minDistance_ / far;
    // Blends between flat and attenuated sound: blend 0.5 with attenuation 0.25 gives 0.5 + 0.125
    // = 0.625.
    distanceGain = 1.0f - s.spatialBlend_ + s.spatialBlend_ * attenuation;
    // A source right at the ears has no direction, so pan stays 0 and the division below is
    // avoided.
    if (dist > 1e-4f) {
      // Turns the offset into the listener's own axes, where X is left to right. A source 3 to the
      // right and 4 ahead is 5 away and pans to 0.6 at full blend.
      const Vector3 local = Quaternion::Inverse(facing) * offset;
      m.pan = s.spatialBlend_ * std::clamp(local.x / dist, -1.0f, 1.0f);
    }
  }
  // Muting zeroes only the gain; volume, pitch and loop keep their values.
  m.gain = m.mute ? 0.0f : m.volume * masterVolume_ * distanceGain;
  return m;
}

}  // namespace fl
