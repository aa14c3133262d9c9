#pragma once
// The backend of headless runs and tests: plays nothing, records every play and
// keeps the set of sounding voices, whose playback positions advance with real
// (unscaled) frame time times their pitch.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace fl {

// One Play, PlayOneShot or play-on-awake, as it was asked for.
struct PlayRecord {
  std::string clipName;
  float volume;  // source volume x one-shot scale, before mute and listener volume
  float pitch;
  bool loop;
  bool oneShot;
  double realTime;            // Time::realtimeSinceStartup when it started
  int64_t frame;              // Time::frameCount when it started
  const AudioSource* source;  // for comparison only; may be gone since
};

// A voice that is currently sounding (or paused).
struct SilentVoice {
  int slot;
  std::string clipName;
  const AudioSource* source;
  float volume;
  float pitch;
  bool mute;
  bool loop;
  bool oneShot;
  bool paused;
  float gain;     // effective volume: 0 when muted
  float pan;      // -1 left .. 1 right
  double time;    // seconds into the clip
  double length;  // seconds of the clip
};

// Records plays and tracks voices instead of making sound.
class SilentBackend : public AudioBackend {
 public:
  explicit SilentBackend(int voices = 32);

  AudioBackendKind kind() const override { return AudioBackendKind::Silent; }
  const char* name() const override { return "silent"; }
  bool Open(std::string& error) override;
  int voiceCount() const override { return static_cast<int>(slots_.size()); }

  void StartVoice(int slot, const std::shared_ptr<AudioClip>& clip, const VoiceMix& mix, const AudioSource* source,
                  bool oneShot, bool paused) override;
  void StopVoice(int slot) override;
  void UpdateVoice(int slot, const VoiceMix& mix) override;
  void PauseVoice(int slot, bool paused) override;
  bool VoiceFinished(int slot) const override;
  double VoicePosition(int slot) const override;
  void SeekVoice(int slot, double seconds) override;
  void Advance(double realSeconds) override;

  // Every play since the start (or the last ClearPlays), oldest first. Only the
  // newest `recordLimit` are kept; playCount() counts all of them.
  const std::vector<PlayRecord>& plays() const { return plays_; }
  int64_t playCount() const { return playCount_; }
  int64_t CountPlays(std::string_view clipName) const;          // among the kept records
  const PlayRecord* LastPlay(std::string_view clipName) const;  // nullptr when never played
  void ClearPlays();
  void SetRecordLimit(size_t limit) { recordLimit_ = limit < 2 ? 2 : limit; }

  // Voices that hold a clip right now, by slot.
  std::vector<SilentVoice> voices() const;
  // A voice of that clip is sounding: started, not paused and not finished (muted counts).
  bool IsPlaying(std::string_view clipName) const;
  // The voice of that clip with the lowest slot (paused and finished ones too); false when none.
  bool FindVoice(std::string_view clipName, SilentVoice& out) const;

 private:
  struct Slot {
    bool used = false;
    bool paused = false;
    bool finished = false;
    bool oneShot = false;
    const AudioSource* source = nullptr;
    std::string clipName;
    double length = 0;  // seconds
    double time = 0;    // seconds into the clip
    VoiceMix mix;
  };
  SilentVoice Describe(int slot) const;

  std::vector<Slot> slots_;
  std::vector<PlayRecord> plays_;
  int64_t playCount_ = 0;
  size_t recordLimit_ = 100000;
};

}  // namespace fl
