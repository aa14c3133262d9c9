#include "engine/audio/OpenALBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "engine/audio/AudioClip.h"

namespace fl {

namespace {

ALCdevice* Dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* Ctx(void* p) { return static_cast<ALCcontext*>(p); }

// Frames between sweeps of buffers whose clip has been freed.
constexpr int kSweepInterval = 120;

void ApplyMix(ALuint src, const VoiceMix& mix) {
  alSourcef(src, AL_GAIN, mix.mute ? 0.0f : std::max(0.0f, mix.gain));
  alSourcef(src, AL_PITCH, std::max(0.0f, mix.pitch));
  alSourcei(src, AL_LOOPING, mix.loop ? AL_TRUE : AL_FALSE);
  // Distance is already in the gain: the source only sits on a unit circle
  // around the listener to be panned.
  const float pan = std::clamp(mix.pan, -1.0f, 1.0f);
  alSource3f(src, AL_POSITION, pan, 0.0f, -std::sqrt(1.0f - pan * pan));
}

}  // namespace

OpenALBackend::OpenALBackend(int voices) : wantedVoices_(voices < 1 ? 1 : voices) {}

OpenALBackend::~OpenALBackend() {
  if (!context_) {
    if (device_) alcCloseDevice(Dev(device_));
    return;
  }
  // Another backend may have made its own context current meanwhile; give it back.
  ALCcontext* previous = alcGetCurrentContext();
  alcMakeContextCurrent(Ctx(context_));
  for (ALuint s : sources_) {
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, 0);
  }
  if (!sources_.empty()) alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
  for (auto& [serial, b] : buffers_) alDeleteBuffers(1, &b.buffer);
  alcMakeContextCurrent(previous != Ctx(context_) ? previous : nullptr);
  alcDestroyContext(Ctx(context_));
  alcCloseDevice(Dev(device_));
}

namespace {
// Sends what is written to stderr into a temporary file while it lives.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    sink_ = std::tmpfile();
    saved_ = sink_ ? dup(fileno(stderr)) : -1;
    if (saved_ >= 0) dup2(fileno(sink_), fileno(stderr));
  }
  ~QuietStderr() {
    Restore();
    if (sink_) std::fclose(sink_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

  // Restores stderr and returns what was written meanwhile.
  std::string Captured() {
    Restore();
    std::string text;
    if (!sink_) return text;
    std::rewind(sink_);
    char buf[512];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, sink_)) > 0) text.append(buf, n);
    return text;
  }

 private:
  void Restore() {
    if (saved_ >= 0) {
      std::fflush(stderr);
      dup2(saved_, fileno(stderr));
      close(saved_);
      saved_ = -1;
    }
  }
  FILE* sink_ = nullptr;  // the temporary file, removed when closed
  int saved_ = -1;        // the real stderr while redirected, else -1
};
}  // namespace

bool OpenALBackend::Open(std::string& error) {
  // The library (and the system sound layers under it) report every output driver
  // they try and drop; that probing stays off the console unless no device opens.
  setenv("ALSOFT_LOGLEVEL", "0", 0);
  std::string probing;
  ALCdevice* dev = nullptr;
  {
    QuietStderr quiet;
    dev = alcOpenDevice(nullptr);
    if (!dev) probing = quiet.Captured();
  }
  if (!dev) {
    // The last thing the probing said is the reason worth showing.
    while (!probing.empty() && (probing.back() == '\n' || probing.back() == '\r')) probing.pop_back();
    const size_t lineStart = probing.find_last_of('\n');
    const std::string reason = lineStart == std::string::npos ? probing : probing.substr(lineStart + 1);
    error = "no OpenAL device could be opened" + (reason.empty() ? std::string() : ": " + reason);
    return false;
  }
  ALCcontext* ctx = alcCreateContext(dev, nullptr);
  if (!ctx || !alcMakeContextCurrent(ctx)) {
    if (ctx) alcDestroyContext(ctx);
    alcCloseDevice(dev);
    error = "the OpenAL device gave no context";
    return false;
  }
  device_ = dev;
  context_ = ctx;
  if (const ALCchar* n = alcGetString(dev, ALC_DEVICE_SPECIFIER)) deviceName_ = n;
  alListener3f(AL_POSITION, 0, 0, 0);
  alListenerf(AL_GAIN, 1.0f);
  alGetError();
  for (int i = 0; i < wantedVoices_; ++i) {
    ALuint s = 0;
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) break;
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
    sources_.push_back(s);
  }
  if (sources_.empty()) {
    error = "the OpenAL device gave no sources";
    return false;
  }
  started_.assign(sources_.size(), false);
  return true;
}

unsigned OpenALBackend::BufferFor(const std::shared_ptr<AudioClip>& clip) {
  auto it = buffers_.find(clip->serial());
  if (it != buffers_.end()) return it->second.buffer;

  const std::vector<float>& in = clip->samples();
  // An empty clip still gets a (silent) frame, so it plays and ends at once.
  scratch_.assign(std::max<size_t>(in.size(), static_cast<size_t>(clip->channels())), 0);
  for (size_t i = 0; i < in.size(); ++i) scratch_[i] = static_cast<int16_t>(std::lround(in[i] * 32767.0f));
  ALuint b = 0;
  alGenBuffers(1, &b);
  alBufferData(b, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, scratch_.data(),
               static_cast<ALsizei>(scratch_.size() * sizeof(int16_t)), clip->sampleRate());
  buffers_.emplace(clip->serial(), CachedBuffer{b, clip});
  return b;
}

void OpenALBackend::SweepBuffers() {
  for (auto it = buffers_.begin(); it != buffers_.end();) {
    if (it->second.clip.expired()) {
      alDeleteBuffers(1, &it->second.buffer);
      it = buffers_.erase(it);
    } else {
      ++it;
    }
  }
}

void OpenALBackend::StartVoice(int slot, const std::shared_ptr<AudioClip>& clip, const VoiceMix& mix,
                               const AudioSource* /*source*/, bool /*oneShot*/, bool paused) {
  const ALuint src = sources_[slot];
  alSourceStop(src);
  alSourcei(src, AL_BUFFER, static_cast<ALint>(BufferFor(clip)));
  ApplyMix(src, mix);
  started_[slot] = !paused;
  if (!paused) alSourcePlay(src);
}

void OpenALBackend::StopVoice(int slot) {
  const ALuint src = sources_[slot];
  alSourceStop(src);
  alSourcei(src, AL_BUFFER, 0);
  started_[slot] = false;
}

void OpenALBackend::UpdateVoice(int slot, const VoiceMix& mix) { ApplyMix(sources_[slot], mix); }

void OpenALBackend::PauseVoice(int slot, bool paused) {
  const ALuint src = sources_[slot];
  if (paused) {
    if (started_[slot]) alSourcePause(src);
    return;
  }
  ALint state = AL_INITIAL;
  alGetSourcei(src, AL_SOURCE_STATE, &state);
  if (state == AL_PAUSED || state == AL_INITIAL) alSourcePlay(src);
  started_[slot] = true;
}

bool OpenALBackend::VoiceFinished(int slot) const {
  if (!started_[slot]) return false;
  ALint state = AL_PLAYING;
  alGetSourcei(sources_[slot], AL_SOURCE_STATE, &state);
  return state == AL_STOPPED;
}

double OpenALBackend::VoicePosition(int slot) const {
  ALfloat sec = 0;
  alGetSourcef(sources_[slot], AL_SEC_OFFSET, &sec);
  return sec;
}

void OpenALBackend::SeekVoice(int slot, double seconds) {
  alSourcef(sources_[slot], AL_SEC_OFFSET, static_cast<ALfloat>(std::max(0.0, seconds)));
}

void OpenALBackend::Advance(double /*realSeconds*/) {
  if (++framesSinceSweep_ >= kSweepInterval) {
    framesSinceSweep_ = 0;
    SweepBuffers();
  }
}

}  // namespace fl
