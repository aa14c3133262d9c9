/*
 * Makes AudioClips from float or 16-bit samples, or from a function that renders them later. The
 * factories check the shape before the private constructor runs, since it divides by the channel
 * count. A deferred clip starts with ready_ false, and the first samples() call renders, cleans
 * and publishes the data.
 */
#include "engine/audio/AudioClip.h"

#include <atomic>
#include <cmath>

#include "engine/core/Log.h"

namespace fl {

namespace {

// Relaxed order is enough for the counter, because only the uniqueness of each number matters, not
// its order against other memory.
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
  // The channel count is known to be 1 or 2 here, so the remainder can not divide by zero.
  if (sampleCount % static_cast<size_t>(channels) != 0) {
    Log::Error("AudioClip '" + name + "': " + std::to_string(sampleCount) +
               " samples is not a whole number of stereo frames");
    return false;
  }
  return true;
}

void Clean(std::vector<float>& samples) {
  for (float& s : samples) {
    // Must come before the clamp: NaN fails both comparisons below and would pass through
    // unchanged.
    if (!std::isfinite(s)) s = 0.0f;
    s = s < -1.0f ? -1.0f : (s > 1.0f ? 1.0f : s);
  }
}

}  // namespace

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : name_(std::move(name)),
      sampleRate_(sampleRate),
      channels_(channels),
      frames_(static_cast<int64_t>(samples.size()) / channels),
      samples_(std::move(samples)),
      serial_(nextClipSerial.fetch_add(1, std::memory_order_relaxed)) {}

std::shared_ptr<AudioClip> AudioClip::Deferred(std::string name, int sampleRate, int channels, int64_t frames,
                                               std::function<std::vector<float>()> render) {
  if (!ValidShape(name, sampleRate, channels, 0)) return nullptr;
  if (frames < 0) {
    Log::Error("AudioClip '" + name + "': frame count must be >= 0, got " + std::to_string(frames));
    return nullptr;
  }
  std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), sampleRate, channels, {}));
  // The constructor counted 0 frames from the empty vector, so the promised count is set here and
  // length() is right before rendering.
  clip->frames_ = frames;
  if (render) {
    clip->render_ = std::move(render);
    clip->ready_.store(false, std::memory_order_release);
  } else {
    // With no render function the clip is plain silence, and ready_ stays true.
    clip->samples_.assign(static_cast<size_t>(frames * channels), 0.0f);
  }
  return clip;
}

const std::vector<float>& AudioClip::samples() const {
  if (!ready_.load(std::memory_order_acquire)) {
    // Threads arriving together wait for one render. If render_ throws, the flag stays unset and
    // the next call tries again.
    std::call_once(once_, [this] {
      std::vector<float> made = render_();
      made.resize(static_cast<size_t>(frames_ * channels_), 0.0f);
      Clean(made);
      samples_ = std::move(made);
      render_ = nullptr;
      // Stored last: a thread that reads true with acquire also sees the finished samples_ and can
      // skip call_once.
      ready_.store(true, std::memory_order_release);
    });
  }
  return samples_;
}

bool AudioClip::ready() const { return ready_.load(std::memory_order_acquire); }

std::shared_ptr<AudioClip> AudioClip::FromFloat(std::string name, int sampleRate, int channels,
                                                std::vector<float> samples) {
  if (!ValidShape(name, sampleRate, channels, samples.size())) return nullptr;
  Clean(samples);
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), sampleRate, channels, std::move(samples)));
}

std::shared_ptr<AudioClip> AudioClip::FromPcm16(std::string name, int sampleRate, int channels,
                                                std::span<const int16_t> samples) {
  if (!ValidShape(name, sampleRate, channels, samples.size())) return nullptr;
  std::vector<float> f(samples.size());
  // Maps -32768 to -1 and 32767 to just under 1, so no Clean is needed.
  for (size_t i = 0; i < samples.size(); ++i) f[i] = static_cast<float>(samples[i]) / 32768.0f;
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), sampleRate, channels, std::move(f)));
}

}  // namespace fl
