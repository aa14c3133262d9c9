#include "engine/audio/AudioClip.h"

#include <atomic>
#include <cmath>

#include "engine/core/Log.h"

namespace fl {

namespace {

std::atomic<uint64_t> nextClipSerial{1};

bool ValidShape(const std::string& name, int sampleRate, int channels, size_t sampleCount) {
  if (sampleRate <= 0) {
    Log::Error("AudioClip '" + name + "': sample rate must be positive, got " + std::to_string(sampleRate));
    return false;
  }
  if (channels != 1 && channels != 2) {
    Log::Error("AudioClip '" + name + "': channels must be 1 or 2, got " + std::to_string(channels));
    return false;
  }
  if (sampleCount % static_cast<size_t>(channels) != 0) {
    Log::Error("AudioClip '" + name + "': " + std::to_string(sampleCount) +
               " samples is not a whole number of stereo frames");
    return false;
  }
  return true;
}

}  // namespace

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : name_(std::move(name)),
      sampleRate_(sampleRate),
      channels_(channels),
      samples_(std::move(samples)),
      serial_(nextClipSerial.fetch_add(1, std::memory_order_relaxed)) {}

std::shared_ptr<AudioClip> AudioClip::FromFloat(std::string name, int sampleRate, int channels,
                                                std::vector<float> samples) {
  if (!ValidShape(name, sampleRate, channels, samples.size())) return nullptr;
  for (float& s : samples) {
    if (!std::isfinite(s)) s = 0.0f;
    s = s < -1.0f ? -1.0f : (s > 1.0f ? 1.0f : s);
  }
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), sampleRate, channels, std::move(samples)));
}

std::shared_ptr<AudioClip> AudioClip::FromPcm16(std::string name, int sampleRate, int channels,
                                                std::span<const int16_t> samples) {
  if (!ValidShape(name, sampleRate, channels, samples.size())) return nullptr;
  std::vector<float> f(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) f[i] = static_cast<float>(samples[i]) / 32768.0f;
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), sampleRate, channels, std::move(f)));
}

}  // namespace fl
