#pragma once
// The real device: one OpenAL source per voice slot, one buffer per clip (cached
// until the clip is gone). Works without a sound card through OpenAL Soft's
// `null` or `wave` drivers (ALSOFT_DRIVERS, or an alsoft.conf named by ALSOFT_CONF).
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace fl {

class OpenALBackend : public AudioBackend {
 public:
  explicit OpenALBackend(int voices = 32);
  ~OpenALBackend() override;

  AudioBackendKind kind() const override { return AudioBackendKind::OpenAL; }
  const char* name() const override { return "openal"; }
  // Opens the default device (alcOpenDevice(nullptr)) and makes a context current.
  bool Open(std::string& error) override;
  int voiceCount() const override { return static_cast<int>(sources_.size()); }

  void StartVoice(int slot, const std::shared_ptr<AudioClip>& clip, const VoiceMix& mix, const AudioSource* source,
                  bool oneShot, bool paused) override;
  void StopVoice(int slot) override;
  void UpdateVoice(int slot, const VoiceMix& mix) override;
  void PauseVoice(int slot, bool paused) override;
  bool VoiceFinished(int slot) const override;
  double VoicePosition(int slot) const override;
  void SeekVoice(int slot, double seconds) override;
  void Advance(double realSeconds) override;

  // The device's name as OpenAL reports it; empty before Open.
  const std::string& deviceName() const { return deviceName_; }
  int cachedBufferCount() const { return static_cast<int>(buffers_.size()); }

 private:
  struct CachedBuffer {
    unsigned buffer = 0;
    std::weak_ptr<AudioClip> clip;
  };
  unsigned BufferFor(const std::shared_ptr<AudioClip>& clip);
  void SweepBuffers();

  int wantedVoices_;
  void* device_ = nullptr;   // ALCdevice
  void* context_ = nullptr;  // ALCcontext
  std::string deviceName_;
  std::vector<unsigned> sources_;  // one per slot
  std::vector<bool> started_;      // slot has been played since StartVoice (not held from the start)
  std::unordered_map<uint64_t, CachedBuffer> buffers_;  // by clip serial
  std::vector<int16_t> scratch_;                        // conversion space, reused
  int framesSinceSweep_ = 0;
};

}  // namespace fl
