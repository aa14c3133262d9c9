#pragma once
// The device side of audio: a fixed set of voice slots that AudioSystem fills and
// steers. AudioSystem decides what plays and how loud; a backend only makes it
// heard (OpenALBackend) or writes it down (SilentBackend).
#include <memory>
#include <string>

namespace fl {

class AudioClip;
class AudioSource;

enum class AudioBackendKind { Silent, OpenAL };

// How a voice should sound right now. AudioSystem computes it; backends apply it.
struct VoiceMix {
  float volume = 1.0f;  // the source's volume times the one-shot scale, [0, 1]
  float pitch = 1.0f;   // playback rate, [0, 3]; 0 holds the voice where it is
  bool loop = false;    // one-shots never loop
  bool mute = false;
  // What is heard: volume x listener volume x distance attenuation; 0 when muted.
  float gain = 1.0f;
  // Left -1 .. right 1, from the source's place around the listener (3D sources only).
  float pan = 0.0f;
};

// A device that sounds the voices AudioSystem hands it, slot by slot.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  virtual AudioBackendKind kind() const = 0;
  virtual const char* name() const = 0;
  // Opens the device; false with `error` set when there is none. Nothing else is
  // called on a backend whose Open failed.
  virtual bool Open(std::string& error) = 0;
  // Voice slots are 0 .. voiceCount() - 1.
  virtual int voiceCount() const = 0;

  // Starts `clip` from its beginning on a free slot; held (not advancing) when `paused`.
  virtual void StartVoice(int slot, const std::shared_ptr<AudioClip>& clip, const VoiceMix& mix,
                          const AudioSource* source, bool oneShot, bool paused) = 0;
  // Frees the slot; silence at once.
  virtual void StopVoice(int slot) = 0;
  virtual void UpdateVoice(int slot, const VoiceMix& mix) = 0;
  virtual void PauseVoice(int slot, bool paused) = 0;
  // True once a non-looping voice has played to its end.
  virtual bool VoiceFinished(int slot) const = 0;
  // Seconds into the clip at pitch 1.
  virtual double VoicePosition(int slot) const = 0;
  virtual void SeekVoice(int slot, double seconds) = 0;

  // Once per frame, with the real (unscaled) seconds the frame covered.
  virtual void Advance(double realSeconds) = 0;
};

}  // namespace fl
