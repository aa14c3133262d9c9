#pragma once
// A piece of sound shared by every source that plays it: interleaved float PCM
// with a name, a sample rate and one or two channels.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace fl {

class AudioClip {
 public:
  // Both return nullptr (and log why) for a sample rate <= 0, a channel count other
  // than 1 or 2, or a sample count that is not a whole number of frames. Float
  // samples are clamped to [-1, 1]; NaN and infinities become 0.
  static std::shared_ptr<AudioClip> FromFloat(std::string name, int sampleRate, int channels,
                                              std::vector<float> samples);
  static std::shared_ptr<AudioClip> FromPcm16(std::string name, int sampleRate, int channels,
                                              std::span<const int16_t> samples);

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  // Sample frames (one sample per channel each).
  int64_t frames() const { return static_cast<int64_t>(samples_.size()) / channels_; }
  // Seconds of sound at pitch 1.
  double length() const { return static_cast<double>(frames()) / sampleRate_; }
  // Interleaved samples in [-1, 1], frames() * channels() of them.
  const std::vector<float>& samples() const { return samples_; }
  // Unique per clip for the life of the process; backends key their caches on it.
  uint64_t serial() const { return serial_; }

 private:
  AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);

  std::string name_;
  int sampleRate_;
  int channels_;
  std::vector<float> samples_;
  uint64_t serial_;
};

}  // namespace fl
