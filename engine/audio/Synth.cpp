/*
 * Turns recipes and songs described as data into mono sample buffers wrapped in AudioClips. Both
 * public paths, Render and Deferred, first pass Renderable, which logs the reason and yields
 * nullptr on bad input; the RenderSamples overloads rely on that check and do not repeat it. They
 * translate each layer or pattern note into NoteParams, let RenderNote add it into a shared
 * buffer, and call Finish once on the whole mix. Noise comes from seeds alone, so the same input
 * renders the same samples each time. Lengths are computed apart from rendering, so a deferred
 * clip knows its frame count before it has samples.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace fl {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Lies below kCeiling, so a normalized buffer, whose peak is at most 0.9, is never clipped by
// Finish.
constexpr float kNormalPeak = 0.9f;
constexpr float kCeiling = 0.95f;
constexpr int kMinSampleRate = 8000;
constexpr int kMaxSampleRate = 192000;
constexpr double kMaxEffectSeconds = 30.0;
constexpr double kMaxSongSeconds = 600.0;
constexpr float kMaxEnvelopeSeconds = Synth::kMaxEnvelopeSeconds;
constexpr int kMaxStepsPerBeat = Synth::kMaxStepsPerBeat;
constexpr int kMaxBeatsPerBar = Synth::kMaxBeatsPerBar;
constexpr int kMaxBars = Synth::kMaxBars;
constexpr int64_t kMaxSongSteps = Synth::kMaxSongSteps;

// Everything needed to render one note of one oscillator.
struct NoteParams {
  SynthWave wave = SynthWave::Square;
  float duty = 0.5f;
  double frequency = 0;     // Hz at the start
  double endFrequency = 0;  // Hz at the end; 0 = no slide
  float vibratoDepth = 0;   // semitones
  float vibratoRate = 0;    // Hz
  float attack = 0, decay = 0, sustain = 1, release = 0;
  double gate = 0;        // seconds held before the release
  double lowPass = 0;     // Hz; 0 = off
  double endLowPass = 0;  // Hz; 0 = lowPass
  float volume = 1;
  uint32_t seed = 1;
};

// Deterministic noise source (xorshift32); never seeded with 0.
struct Noise {
  explicit Noise(uint32_t seed) {
    // Multiplying by a large odd number spreads neighbouring seeds far apart. One seed still maps
    // to 0, a state xorshift can never leave, hence the replacement by 1.
    state = seed * 2654435761u + 0x9E3779B9u;
    if (state == 0) state = 1;
  }
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // Maps the 32-bit state onto -1..1 by dividing by 2^31 and subtracting 1.
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
  }
  uint32_t state;
};

// Envelope level while the note is held, `t` seconds after its start.
float HeldLevel(const NoteParams& p, double t) {
  // The strict comparison also guards the division: with attack 0 this branch is never taken, and
  // the decay test below works the same way. With attack 0.1, decay 0.2 and sustain 0.5, t = 0.2
  // is halfway through the decay and gives 0.75.
  if (t < p.attack) return static_cast<float>(t / p.attack);
  t -= p.attack;
  if (t < p.decay) return 1.0f - (1.0f - p.sustain) * static_cast<float>(t / p.decay);
  return p.sustain;
}

// Seconds are authored as floats (0.2f + 0.05f is a hair over 0.25), so round to
// the nearest frame rather than up.
int64_t FramesFor(double seconds, int sampleRate) { return std::llround(seconds * sampleRate); }

// Adds the note into `out` from `startFrame`; samples past the end are dropped.
void RenderNote(const NoteParams& p, int64_t startFrame, std::vector<float>& out, int sampleRate) {
  const double total = p.gate + p.release;
  const int64_t n = FramesFor(total, sampleRate);
  if (n <= 0 || p.volume <= 0) return;
  const double sr = sampleRate;
  // Keeps a square wave from collapsing into a constant level at duty 0 or 1.
  const float duty = std::clamp(p.duty, 0.05f, 0.95f);
  // The release fades from the level actually reached at the gate, which may be mid-attack: attack
  // 0.1 with gate 0.05 releases from 0.5. Starting from the sustain level instead would make a
  // jump, heard as a click.
  const float gateLevel = HeldLevel(p, p.gate);

  // The n-th root of the ratio, multiplied in once per sample, gives a slide that is even in pitch
  // rather than in Hz: from 440 to 880 it passes about 622 halfway. The slide spans gate and
  // release together.
  const double freqStep =
      (p.endFrequency > 0 && p.frequency > 0) ? std::pow(p.endFrequency / p.frequency, 1.0 / n) : 1.0;
  const double endCut = p.endLowPass > 0 ? p.endLowPass : p.lowPass;
  const double cutStep = (p.lowPass > 0 && endCut > 0) ? std::pow(endCut / p.lowPass, 1.0 / n) : 1.0;

  Noise noise(p.seed);
  float held = noise.Next();
  double phase = 0;
  float lp1 = 0, lp2 = 0;
  // Start and length are rounded to frames separately, so their sum can pass the end of the buffer
  // by a frame; the limit drops that excess.
  const int64_t end = std::min<int64_t>(startFrame + n, static_cast<int64_t>(out.size()));
  double baseFreq = p.frequency;
  double cutoff = p.lowPass;
  float lpCoef = 0;
  for (int64_t i = 0; startFrame + i < end; ++i, baseFreq *= freqStep) {
    const double t = i / sr;
    double f = baseFreq;
    // Bends f and leaves baseFreq alone, so vibrato does not disturb the slide. The depth goes
    // each way: 12 semitones swings between half and double the frequency.
    if (p.vibratoDepth != 0 && p.vibratoRate > 0)
      f *= std::exp2(p.vibratoDepth / 12.0 * std::sin(kTwoPi * p.vibratoRate * t));

    float v = 0;
    switch (p.wave) {
      case SynthWave::Sine:
        v = static_cast<float>(std::sin(kTwoPi * phase));
        break;
      case SynthWave::Square:
        v = phase < duty ? 1.0f : -1.0f;
        break;
      case SynthWave::Triangle:
        v = static_cast<float>(phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase);
        break;
      case SynthWave::Saw:
        v = static_cast<float>(2 * phase - 1);
        break;
      case SynthWave::Noise:
        v = held;
        break;
    }
    // The phase is accumulated step by step, not computed from t times f, so the wave stays
    // continuous while the frequency changes.
    phase += f / sr;
    if (phase >= 1.0) {
      phase -= std::floor(phase);
      // Noise holds one random value per period, so the frequency sets its coarseness: 1000 Hz at
      // a rate of 44100 changes value about every 44 samples.
      if (p.wave == SynthWave::Noise) held = noise.Next();
    }
    // At frequency 0 the phase never wraps and the held value would stay constant; drawing on each
    // sample gives full-band noise instead.
    if (p.wave == SynthWave::Noise && (f <= 0 || f >= sr)) held = noise.Next();

    if (cutoff > 0) {
      // A fixed cut-off needs its coefficient only once; the exp is repeated per sample only
      // during a sweep. Capping at 0.45 of the sample rate keeps the cut-off under half the rate.
      if (i == 0 || cutStep != 1.0)
        lpCoef = static_cast<float>(1.0 - std::exp(-kTwoPi * std::min(cutoff, sr * 0.45) / sr));
      cutoff *= cutStep;
      // Two one-pole filters in series, which fall off about twice as steeply as one.
      lp1 += lpCoef * (v - lp1);
      lp2 += lpCoef * (lp1 - lp2);
      v = lp2;
    }

    float env;
    if (t < p.gate) {
      env = HeldLevel(p, t);
    } else {
      // Falls in a straight line to 0 at gate + release. With no release, a frame that rounding
      // leaves past the gate is silent and nothing is divided by zero.
      env = p.release > 0 ? gateLevel * static_cast<float>(1.0 - (t - p.gate) / p.release) : 0.0f;
      if (env < 0) env = 0;
    }
    out[startFrame + i] += v * env * p.volume;
  }
}

// Scales to the wanted peak and clips to the ceiling; NaN becomes silence.
void Finish(std::vector<float>& buf, bool normalize, float volume) {
  float peak = 0;
  for (float& s : buf) {
    // Must happen before the peak is taken: a single infinite sample would otherwise push the gain
    // to 0 and silence the whole buffer.
    if (!std::isfinite(s)) s = 0;
    peak = std::max(peak, std::fabs(s));
  }
  const float v = std::clamp(volume, 0.0f, 1.0f);
  // A peak of 1.8 at volume 0.5 gives 0.9 * 0.5 / 1.8 = 0.25. An all-zero buffer has no peak to
  // divide by and just takes the volume, as does one that is not normalized.
  const float gain = (normalize && peak > 0) ? kNormalPeak * v / peak : v;
  for (float& s : buf) s = std::clamp(s * gain, -kCeiling, kCeiling);
}

std::string CheckSampleRate(int sampleRate) {
  if (sampleRate < kMinSampleRate || sampleRate > kMaxSampleRate)
    return "sample rate " + std::to_string(sampleRate) + " is outside " + std::to_string(kMinSampleRate) + ".." +
           std::to_string(kMaxSampleRate);
  return {};
}

std::string CheckEnvelope(float attack, float decay, float sustain, float release) {
  // Written as a negated >= so that NaN, which fails every comparison, is rejected too. The checks
  // in Validate use the same form.
  if (!(attack >= 0) || !(decay >= 0) || !(release >= 0)) return "attack, decay and release must be >= 0";
  if (attack > kMaxEnvelopeSeconds || decay > kMaxEnvelopeSeconds || release > kMaxEnvelopeSeconds)
    return "attack, decay and release must be at most " + std::to_string(int(kMaxEnvelopeSeconds)) + " s";
  if (!(sustain >= 0 && sustain <= 1)) return "sustain must be in [0, 1]";
  return {};
}

// A parsed pattern step.
struct Step {
  enum Kind { Note, Hold, Rest } kind = Rest;
  double frequency = 0;
};

// Splits a pattern into steps; false with `error` naming the bad token.
bool ParsePattern(const SynthTrack& track, std::vector<Step>& steps, std::string& error) {
  // Callers reuse one vector across tracks. After a failure it holds only the steps before the bad
  // token.
  steps.clear();
  const std::string& s = track.notes;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    if (i >= s.size()) break;
    size_t j = i;
    while (j < s.size() && !std::isspace(static_cast<unsigned char>(s[j]))) ++j;
    const std::string_view tok(s.data() + i, j - i);
    Step st;
    if (tok == "-") {
      st.kind = Step::Hold;
    } else if (tok == ".") {
      st.kind = Step::Rest;
    } else if (tok == "x") {
      st.kind = Step::Note;
      // An 'x' hit takes the track's own frequency and ignores transpose. That may be 0, which
      // Validate accepts only for noise.
      st.frequency = track.frequency;
    } else {
      const double f = Synth::NoteFrequency(tok);
      if (f <= 0) {
        error = "step " + std::to_string(steps.size() + 1) + ": '" + std::string(tok) + "' is not a note";
        return false;
      }
      st.kind = Step::Note;
      // Twelve semitones of transpose double the frequency; -12 halves it.
      st.frequency = f * std::exp2(track.transpose / 12.0);
    }
    steps.push_back(st);
    i = j;
  }
  // Rejecting an empty pattern matters to RenderSamples, which takes step indices modulo the
  // pattern length.
  if (steps.empty()) {
    error = "the pattern has no steps";
    return false;
  }
  return true;
}

// At 120 bpm with 4 steps per beat a step lasts 0.125 s.
double StepSeconds(const SynthSong& song) { return 60.0 / (song.bpm * song.stepsPerBeat); }

}  // namespace

double Synth::NoteFrequency(std::string_view note) {
  if (note.size() < 2) return 0;
  // Semitones above C, because octave numbers change at C and not at A.
  static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  const char letter = note[0];
  if (letter < 'A' || letter > 'G') return 0;
  int semitone = kSemitone[letter - 'A'];
  size_t i = 1;
  // An accidental may cross the octave: Cb4 comes out as B3 and B#4 as C5.
  if (note[i] == '#') {
    ++semitone;
    ++i;
  } else if (note[i] == 'b') {
    --semitone;
    ++i;
  }
  // A letter and accidental without an octave, such as "C#", is not a note.
  if (i >= note.size()) return 0;
  int octave = 0;
  for (; i < note.size(); ++i) {
    if (note[i] < '0' || note[i] > '9') return 0;
    octave = octave * 10 + (note[i] - '0');
    // Tested after each digit, so a long run of digits returns before the int can overflow.
    if (octave > 10) return 0;
  }
  // A4 gives 12 * 5 + 9 = 69, the 440 Hz reference; C4 gives 60, about 261.6 Hz.
  const int midi = 12 * (octave + 1) + semitone;
  return 440.0 * std::exp2((midi - 69) / 12.0);
}

bool Synth::ParseWave(std::string_view name, SynthWave& out) {
  static constexpr SynthWave kAll[] = {SynthWave::Sine, SynthWave::Square, SynthWave::Triangle, SynthWave::Saw,
                                       SynthWave::Noise};
  // Compares against WaveName, so parsing and printing cannot disagree. `out` is left untouched
  // when no name matches.
  for (SynthWave w : kAll) {
    if (name == WaveName(w)) {
      out = w;
      return true;
    }
  }
  return false;
}

const char* Synth::WaveName(SynthWave wave) {
  switch (wave) {
    case SynthWave::Sine:
      return "sine";
    case SynthWave::Square:
      return "square";
    case SynthWave::Triangle:
      return "triangle";
    case SynthWave::Saw:
      return "saw";
    case SynthWave::Noise:
      return "noise";
  }
  return "?";
}

double Synth::Length(const SynthRecipe& recipe) {
  double end = 0, prevEnd = 0;
  for (const SynthLayer& l : recipe.layers) {
    // A following layer counts its start from the end of the layer before it, release included: if
    // that ends at 0.15 s, a start of 0.02 means 0.17 s. RenderSamples repeats this sum, and the
    // two must stay alike or layers would be cut off.
    const double start = (l.follows ? prevEnd : 0.0) + l.start;
    prevEnd = start + l.duration + l.release;
    // The last layer need not end last, so the longest reach is kept.
    end = std::max(end, prevEnd);
  }
  return end;
}

int Synth::Bars(const SynthSong& song) {
  if (song.bars > 0) return song.bars;
  // Bars can be asked of a song that has not been validated, so the divisor is kept at 1 or more.
  const int64_t stepsPerBar = std::max<int64_t>(1, int64_t{song.beatsPerBar} * song.stepsPerBeat);
  size_t longest = 0;
  std::vector<Step> steps;
  std::string ignored;
  for (const SynthTrack& t : song.tracks)
    if (ParsePattern(t, steps, ignored)) longest = std::max(longest, steps.size());
  // Rounds up to whole bars: 17 steps at 16 per bar make 2. The longest pattern decides; shorter
  // ones repeat to fill.
  const int64_t bars = (static_cast<int64_t>(longest) + stepsPerBar - 1) / stepsPerBar;
  return static_cast<int>(std::clamp<int64_t>(bars, 1, std::numeric_limits<int>::max()));
}

double Synth::Length(const SynthSong& song) {
  // Also catches a NaN tempo.
  if (!(song.bpm > 0)) return 0;
  return double(Bars(song)) * song.beatsPerBar * 60.0 / song.bpm;
}

std::string Synth::Validate(const SynthRecipe& recipe) {
  if (recipe.layers.empty()) return "has no layers";
  for (size_t i = 0; i < recipe.layers.size(); ++i) {
    const SynthLayer& l = recipe.layers[i];
    const std::string at = "layer " + std::to_string(i + 1) + ": ";
    if (!(l.duration >= 0) || !(l.start >= 0)) return at + "duration and start must be >= 0";
    if (auto e = CheckEnvelope(l.attack, l.decay, l.sustain, l.release); !e.empty()) return at + e;
    if (!(l.frequency >= 0) || !(l.endFrequency >= 0)) return at + "frequencies must be >= 0";
    // Noise may have frequency 0, which RenderNote treats as a new value on each sample.
    if (l.wave != SynthWave::Noise && l.frequency <= 0) return at + "a tone needs a frequency above 0";
    if (!(l.lowPass >= 0) || !(l.endLowPass >= 0)) return at + "low-pass cut-offs must be >= 0";
    if (!(l.volume >= 0 && l.volume <= 1)) return at + "volume must be in [0, 1]";
    if (!(l.vibratoDepth >= 0) || !(l.vibratoRate >= 0)) return at + "vibrato depth and rate must be >= 0";
  }
  if (Length(recipe) > kMaxEffectSeconds) return "is longer than " + std::to_string(int(kMaxEffectSeconds)) + " s";
  if (!(recipe.volume >= 0 && recipe.volume <= 1)) return "volume must be in [0, 1]";
  return {};
}

std::string Synth::Validate(const SynthSong& song) {
  if (!(song.bpm > 0)) return "bpm must be above 0";
  if (song.stepsPerBeat <= 0 || song.beatsPerBar <= 0) return "stepsPerBeat and beatsPerBar must be above 0";
  if (song.stepsPerBeat > kMaxStepsPerBeat) return "stepsPerBeat must be at most " + std::to_string(kMaxStepsPerBeat);
  if (song.beatsPerBar > kMaxBeatsPerBar) return "beatsPerBar must be at most " + std::to_string(kMaxBeatsPerBar);
  if (song.bars < 0) return "bars must be >= 0";
  if (song.bars > kMaxBars) return "bars must be at most " + std::to_string(kMaxBars);
  if (song.tracks.empty()) return "has no tracks";
  if (!(song.volume >= 0 && song.volume <= 1)) return "volume must be in [0, 1]";
  std::vector<Step> steps;
  for (size_t i = 0; i < song.tracks.size(); ++i) {
    const SynthTrack& t = song.tracks[i];
    const std::string at = "track " + std::to_string(i + 1) + ": ";
    std::string error;
    if (!ParsePattern(t, steps, error)) return at + error;
    if (auto e = CheckEnvelope(t.attack, t.decay, t.sustain, t.release); !e.empty()) return at + e;
    if (!(t.volume >= 0 && t.volume <= 1)) return at + "volume must be in [0, 1]";
    if (!(t.frequency >= 0) || !(t.lowPass >= 0)) return at + "frequency and lowPass must be >= 0";
    if (!(t.vibratoDepth >= 0) || !(t.vibratoRate >= 0)) return at + "vibrato depth and rate must be >= 0";
    // Named notes always have a frequency above 0, so only 'x' hits can fail here. A tone track
    // without them may leave its frequency at 0.
    if (t.wave != SynthWave::Noise && t.frequency <= 0)
      for (const Step& s : steps)
        if (s.kind == Step::Note && s.frequency <= 0) return at + "'x' hits on a tone need a frequency above 0";
  }
  // Multiplied in 64 bits, ahead of RenderSamples, which forms the same product in int.
  if (int64_t{Bars(song)} * song.beatsPerBar * song.stepsPerBeat > kMaxSongSteps)
    return "has more than " + std::to_string(kMaxSongSteps) + " steps";
  if (Length(song) > kMaxSongSeconds) return "is longer than " + std::to_string(int(kMaxSongSeconds)) + " s";
  return {};
}

namespace {

// The samples of a recipe or song that passed Validate, at a checked rate.
std::vector<float> RenderSamples(const SynthRecipe& recipe, int sampleRate) {
  // Sized by the same expression that Deferred announces as the clip's frame count, so the two
  // agree.
  std::vector<float> buf(static_cast<size_t>(FramesFor(Synth::Length(recipe), sampleRate)), 0.0f);
  double prevEnd = 0;
  for (const SynthLayer& l : recipe.layers) {
    const double start = (l.follows ? prevEnd : 0.0) + l.start;
    prevEnd = start + l.duration + l.release;
    NoteParams p;
    p.wave = l.wave;
    p.duty = l.duty;
    p.frequency = l.frequency;
    p.endFrequency = l.endFrequency;
    p.vibratoDepth = l.vibratoDepth;
    p.vibratoRate = l.vibratoRate;
    p.attack = l.attack;
    p.decay = l.decay;
    p.sustain = l.sustain;
    p.release = l.release;
    p.gate = l.duration;
    p.lowPass = l.lowPass;
    p.endLowPass = l.endLowPass;
    p.volume = l.volume;
    p.seed = l.seed;
    RenderNote(p, std::llround(start * sampleRate), buf, sampleRate);
  }
  Finish(buf, recipe.normalize, recipe.volume);
  return buf;
}

int64_t LoopFrames(const SynthSong& song, int sampleRate) {
  // Rounded once from the whole loop; rounding each step and adding up would let the error grow
  // with the song.
  return std::llround(Synth::Bars(song) * song.beatsPerBar * 60.0 / song.bpm * sampleRate);
}

std::vector<float> RenderSamples(const SynthSong& song, int sampleRate) {
  std::string error;
  const int bars = Synth::Bars(song);
  const int stepsPerBar = song.beatsPerBar * song.stepsPerBeat;
  const int totalSteps = bars * stepsPerBar;
  const double stepSec = StepSeconds(song);
  const int64_t loopFrames = LoopFrames(song, sampleRate);

  float longestRelease = 0;
  for (const SynthTrack& t : song.tracks) longestRelease = std::max(longestRelease, t.release);
  // Room for the last note's release; folded back onto the start below.
  std::vector<float> buf(static_cast<size_t>(loopFrames + FramesFor(longestRelease, sampleRate) + 2), 0.0f);

  std::vector<Step> steps;
  for (const SynthTrack& t : song.tracks) {
    // The result can be ignored because Validate has already parsed this pattern successfully.
    ParsePattern(t, steps, error);
    const int len = static_cast<int>(steps.size());
    uint32_t hit = 0;
    for (int i = 0; i < totalSteps; ++i) {
      // Each track repeats at its own length, so patterns of 16 and 12 steps shift against each
      // other until the loop ends.
      const Step& s = steps[i % len];
      if (s.kind != Step::Note) continue;
      // Counts the '-' steps after the note: "C4 - - ." holds for 3 steps, or 0.375 s at 0.125 s
      // each. The modulo lets a '-' at the start of the pattern prolong a note from the previous
      // repeat, but no hold reaches past the loop's end.
      int held = 1;
      while (i + held < totalSteps && steps[(i + held) % len].kind == Step::Hold) ++held;
      NoteParams p;
      p.wave = t.wave;
      p.duty = t.duty;
      p.frequency = s.frequency;
      // An endFrequency of 0 tells RenderNote not to slide. A noteSlide of -12 ends the note an
      // octave lower.
      p.endFrequency = t.noteSlide != 0 ? s.frequency * std::exp2(t.noteSlide / 12.0) : 0.0;
      p.vibratoDepth = t.vibratoDepth;
      p.vibratoRate = t.vibratoRate;
      p.attack = t.attack;
      p.decay = t.decay;
      p.sustain = t.sustain;
      p.release = t.release;
      p.gate = held * stepSec;
      p.lowPass = t.lowPass;
      p.volume = t.volume;
      // Each hit gets its own seed, so repeated noise hits differ from one another yet come out
      // the same on every render.
      p.seed = t.seed + 7919u * hit++;
      // The start is derived from the step index, not summed up, so rounding errors do not pile up
      // along the track.
      RenderNote(p, std::llround(i * stepSec * sampleRate), buf, sampleRate);
    }
  }
  // Release tails past the end ring on over the start, which makes the loop seamless: with 1000
  // loop frames, frame 1003 is added to frame 3. The modulo also covers a tail longer than the
  // loop. This must precede Finish, so that the measured peak includes the folded tails.
  for (size_t i = static_cast<size_t>(loopFrames); i < buf.size(); ++i)
    buf[i % static_cast<size_t>(loopFrames)] += buf[i];
  buf.resize(static_cast<size_t>(loopFrames));
  Finish(buf, true, song.volume);
  return buf;
}

// True when a recipe or song can render at `sampleRate`; otherwise logs why.
template <typename T>
bool Renderable(const T& what, const char* kind, int sampleRate) {
  std::string error = CheckSampleRate(sampleRate);
  // The first problem found wins; its text is worded to follow the name in the log line.
  if (error.empty()) error = Synth::Validate(what);
  if (error.empty()) return true;
  Log::Error(std::string("Synth: ") + kind + " '" + what.name + "' " + error);
  return false;
}

}  // namespace

std::shared_ptr<AudioClip> Synth::Render(const SynthRecipe& recipe, int sampleRate) {
  if (!Renderable(recipe, "recipe", sampleRate)) return nullptr;
  return AudioClip::FromFloat(recipe.name, sampleRate, 1, RenderSamples(recipe, sampleRate));
}

std::shared_ptr<AudioClip> Synth::Render(const SynthSong& song, int sampleRate) {
  if (!Renderable(song, "song", sampleRate)) return nullptr;
  return AudioClip::FromFloat(song.name, sampleRate, 1, RenderSamples(song, sampleRate));
}

std::shared_ptr<AudioClip> Synth::Deferred(const SynthRecipe& recipe, int sampleRate) {
  if (!Renderable(recipe, "recipe", sampleRate)) return nullptr;
  // Validation happens now, so a bad recipe is reported here and not at rendering time. The lambda
  // holds its own copy of the recipe, since it may run after the caller's is gone.
  return AudioClip::Deferred(recipe.name, sampleRate, 1, FramesFor(Length(recipe), sampleRate),
                             [recipe, sampleRate] { return RenderSamples(recipe, sampleRate); });
}

std::shared_ptr<AudioClip> Synth::Deferred(const SynthSong& song, int sampleRate) {
  // Works as for recipes; the frame count comes from LoopFrames, to which RenderSamples also trims
  // its buffer.
  if (!Renderable(song, "song", sampleRate)) return nullptr;
  return AudioClip::Deferred(song.name, sampleRate, 1, LoopFrames(song, sampleRate),
                             [song, sampleRate] { return RenderSamples(song, sampleRate); });
}

}  // namespace fl
