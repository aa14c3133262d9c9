/*
 * Keeps the bookkeeping of voices without making any sound. StartVoice fills a slot and appends a
 * play record, Advance moves the slot's clock and marks its end, and StopVoice frees it. The slots
 * describe the present while the records describe the past, so stopping a voice leaves its record
 * in place. Slot numbers index the vector directly and must lie in 0..voiceCount()-1.
 */
#include "engine/audio/SilentBackend.h"

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/Time.h"

namespace fl {

SilentBackend::SilentBackend(int voices) : slots_(static_cast<size_t>(voices < 1 ? 1 : voices)) { plays_.reserve(256); }

bool SilentBackend::Open(std::string& /*error*/) { return true; }

void SilentBackend::StartVoice(int slot, const std::shared_ptr<AudioClip>& clip, const VoiceMix& mix,
                               const AudioSource* source, bool oneShot, bool paused) {
  Slot& s = slots_[slot];
  s.used = true;
  s.paused = paused;
  s.finished = false;
  s.oneShot = oneShot;
  s.source = source;
  s.clipName = clip->name();
  s.length = clip->length();
  s.time = 0;
  s.mix = mix;

  // At the limit the oldest records go in one block, half the limit at a time, so the costly shift
  // at the front is rare. The limit is at least 2, so the half is at least 1.
  if (plays_.size() >= recordLimit_) plays_.erase(plays_.begin(), plays_.begin() + recordLimit_ / 2);
  plays_.push_back(PlayRecord{clip->name(), mix.volume, mix.pitch, mix.loop, oneShot, Time::realtimeSinceStartup,
                              Time::frameCount, source});
  ++playCount_;
}

void SilentBackend::StopVoice(int slot) {
  Slot& s = slots_[slot];
  s.used = false;
  s.source = nullptr;
  s.clipName.clear();
}

void SilentBackend::UpdateVoice(int slot, const VoiceMix& mix) { slots_[slot].mix = mix; }

void SilentBackend::PauseVoice(int slot, bool paused) { slots_[slot].paused = paused; }

bool SilentBackend::VoiceFinished(int slot) const { return slots_[slot].finished; }

double SilentBackend::VoicePosition(int slot) const { return slots_[slot].time; }

void SilentBackend::SeekVoice(int slot, double seconds) {
  Slot& s = slots_[slot];
  // Keeps the position within 0..length: in a 2 s clip, a seek to 5 lands on 2 and a seek to -1 on
  // 0.
  s.time = seconds < 0 ? 0 : (seconds > s.length ? s.length : seconds);
}

void SilentBackend::Advance(double realSeconds) {
  for (Slot& s : slots_) {
    if (!s.used || s.paused || s.finished) continue;
    s.time += realSeconds * s.mix.pitch;
    if (s.time < s.length) continue;
    // An empty looping clip takes the other branch and finishes, since fmod by a zero length gives
    // NaN.
    if (s.mix.loop && s.length > 0) {
      // Keeps the overshoot, so loops do not drift: 2.15 s into a 2 s clip becomes 0.15. A step
      // longer than the clip wraps correctly too.
      s.time = std::fmod(s.time, s.length);
    } else {
      s.time = s.length;
      s.finished = true;
    }
  }
}

int64_t SilentBackend::CountPlays(std::string_view clipName) const {
  int64_t n = 0;
  for (const PlayRecord& r : plays_) n += r.clipName == clipName;
  return n;
}

const PlayRecord* SilentBackend::LastPlay(std::string_view clipName) const {
  // Walks from the newest record back. The pointer leads into plays_, so a later StartVoice or
  // ClearPlays can invalidate it.
  for (auto it = plays_.rbegin(); it != plays_.rend(); ++it)
    if (it->clipName == clipName) return &*it;
  return nullptr;
}

void SilentBackend::ClearPlays() {
  plays_.clear();
  playCount_ = 0;
}

SilentVoice SilentBackend::Describe(int slot) const {
  const Slot& s = slots_[slot];
  return SilentVoice{slot,      s.clipName, s.source,   s.mix.volume, s.mix.pitch, s.mix.mute, s.mix.loop,
                     s.oneShot, s.paused,   s.mix.gain, s.mix.pan,    s.time,      s.length};
}

std::vector<SilentVoice> SilentBackend::voices() const {
  std::vector<SilentVoice> out;
  for (int i = 0; i < voiceCount(); ++i)
    if (slots_[i].used) out.push_back(Describe(i));
  return out;
}

bool SilentBackend::IsPlaying(std::string_view clipName) const {
  for (const Slot& s : slots_)
    if (s.used && !s.paused && !s.finished && s.clipName == clipName) return true;
  return false;
}

bool SilentBackend::FindVoice(std::string_view clipName, SilentVoice& out) const {
  for (int i = 0; i < voiceCount(); ++i) {
    if (slots_[i].used && slots_[i].clipName == clipName) {
      out = Describe(i);
      return true;
    }
  }
  return false;
}

}  // namespace fl
