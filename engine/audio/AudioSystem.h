#pragma once
// The audio module: owns the backend and its voice slots, starts and steers the
// voices of every AudioSource, applies the listener's volume, pause and place,
// and retires voices that have played to their end.
//
// Backend choice: the silent recording backend when the engine is headless or
// when no OpenAL device opens (one log line says so); OpenAL otherwise.
// ForceBackend overrides the choice at any time; voices carry over.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"

namespace fl {

class AudioListener;
class AudioSource;
class SilentBackend;

class AudioSystem : public EngineModule {
 public:
  // Upper bound of voices sounding at once; when all are busy a new sound takes
  // the slot of the oldest one-shot (or, with no one-shot, of the oldest voice).
  static constexpr int kMaxVoices = 32;

  AudioSystem();
  ~AudioSystem() override;

  // The running engine's module, created on first use.
  static AudioSystem& Get();
  // The running engine's module if it exists; nullptr otherwise (never creates it).
  static AudioSystem* TryGet();

  // True when clips will be mixed by a sound device: the module's backend is not
  // the silent one, or, before the module exists, the engine is not headless.
  // Loaders use it to make clips ahead (a device plays them without a stall) or
  // leave them deferred (a silent run only counts them).
  static bool MixesClips();

  // Backend.
  AudioBackendKind backendKind() const { return backend_->kind(); }
  AudioBackend& backend() { return *backend_; }
  // The recording backend when it is the one in use; nullptr otherwise.
  SilentBackend* silent();
  // Switches to a fresh backend of that kind. False when it cannot open (OpenAL
  // without a device): the silent backend is used then.
  bool ForceBackend(AudioBackendKind kind);
  // Switches to `backend` (opened here); false and the silent backend when its
  // Open fails. Sounding voices move to the new backend at their positions.
  bool UseBackend(std::unique_ptr<AudioBackend> backend);

  // Listener state (AudioListener::volume / pause are these).
  float masterVolume() const { return masterVolume_; }
  void SetMasterVolume(float v);
  bool paused() const { return paused_; }
  void SetPaused(bool p);
  // The listener that 3D sound is heard from: the first one enabled; may be nullptr.
  AudioListener* listener() const { return listeners_.empty() ? nullptr : listeners_.front(); }

  // Voice slots holding a clip (sounding, paused or held by the listener pause).
  int activeVoiceCount() const { return activeVoices_; }
  int voiceCapacity() const { return static_cast<int>(voices_.size()); }

  void OnUpdate(float dt) override;

 private:
  friend class AudioSource;
  friend class AudioListener;

  // A voice slot. `source` is valid while set: a source stops all its voices in
  // OnDisable, which always runs before it is freed.
  struct Voice {
    AudioSource* source = nullptr;  // nullptr when the slot is free
    std::shared_ptr<AudioClip> clip;
    float volumeScale = 1.0f;  // one-shot scale, [0, 1]
    bool oneShot = false;
    bool paused = false;  // held by its source's Pause
    uint64_t serial = 0;  // start order; higher is newer
  };

  int StartVoice(AudioSource* source, const std::shared_ptr<AudioClip>& clip, float volumeScale, bool oneShot);
  void StopVoice(int slot);
  void StopVoicesOf(AudioSource* source);
  void PauseVoicesOf(AudioSource* source, bool paused);
  void RefreshVoicesOf(AudioSource* source);
  bool VoiceSounding(int slot) const;
  double VoicePosition(int slot) const;
  void SeekVoice(int slot, double seconds);
  void AddListener(AudioListener* l);
  void RemoveListener(AudioListener* l);

  int TakeSlot();
  VoiceMix MixFor(const Voice& v) const;
  void Install(std::unique_ptr<AudioBackend> opened);

  std::unique_ptr<AudioBackend> backend_;
  std::vector<Voice> voices_;  // one per backend slot, at most kMaxVoices
  int activeVoices_ = 0;
  std::vector<AudioListener*> listeners_;  // enabled listeners, in enabling order
  float masterVolume_ = 1.0f;              // [0, 1]
  bool paused_ = false;
  uint64_t nextSerial_ = 1;
};

}  // namespace fl
