#pragma once
// A piece of sound shared by every source that plays it: interleaved float PCM
// with a name, a sample rate and one or two channels.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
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
  // A clip of `frames` sample frames whose samples are made by `render` the first
  // time anybody reads them (a device that mixes it, a test), so a run that only
  // keeps count of its sounds never makes them. `render`'s samples are cleaned
  // like FromFloat's and cut or padded with silence to exactly frames x channels.
  // nullptr (and a log line) for a bad shape, as above, or a negative frame count.
  static std::shared_ptr<AudioClip> Deferred(std::string name, int sampleRate, int channels, int64_t frames,
                                             std::function<std::vector<float>()> render);

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  // Sample frames (one sample per channel each).
  int64_t frames() const { return frames_; }
  // Seconds of sound at pitch 1.
  double length() const { return static_cast<double>(frames()) / sampleRate_; }
  // Interleaved samples in [-1, 1], frames() * channels() of them. A deferred clip
  // makes them here on first use (safe from several threads at once).
  const std::vector<float>& samples() const;
  // False while a deferred clip has not made its samples yet.
  bool ready() const;
  // Unique per clip for the life of the process; backends key their caches on it.
  uint64_t serial() const { return serial_; }

 private:
  AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);

  std::string name_;
  int sampleRate_;
  int channels_;
  int64_t frames_;
  // Empty until `render_` ran, for a deferred clip; guarded by `once_`.
  mutable std::vector<float> samples_;
  mutable std::function<std::vector<float>()> render_;
  mutable std::once_flag once_;
  mutable std::atomic<bool> ready_{true};
  uint64_t serial_;
};

}  // namespace fl
