#pragma once
// Procedural sound: oscillators shaped by an envelope, composed into effects
// (SynthRecipe: layers mixed or played one after another) and into looping music
// (SynthSong: a step sequencer of note tracks). Recipes and songs are plain structs
// whose fields map 1:1 to flat JSON objects with the same member names; enums are
// written as their lower-case names ("square"), see ParseWave.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fl {

class AudioClip;

// JSON: "sine", "square", "triangle", "saw", "noise".
enum class SynthWave { Sine, Square, Triangle, Saw, Noise };

// One oscillator of an effect: a note of `duration` seconds plus its release tail.
struct SynthLayer {
  SynthWave wave = SynthWave::Square;
  // Square only: fraction of each period spent high, clamped to [0.05, 0.95].
  float duty = 0.5f;
  // Hz at the start of the layer. For noise: how often a new random value is drawn
  // (lower is darker and grainier); 0 draws one every sample (white noise).
  float frequency = 440.0f;
  // Hz at the very end of the layer (duration + release); 0 keeps `frequency`.
  // The slide is exponential, so it moves evenly in pitch.
  float endFrequency = 0.0f;
  // Vibrato: depth in semitones either way, rate in Hz; 0 depth is off.
  float vibratoDepth = 0.0f;
  float vibratoRate = 0.0f;
  // ADSR envelope. attack/decay/release in seconds (>= 0), sustain a level in [0, 1].
  // The note is held for `duration` seconds (attack and decay included), then
  // released from whatever level it reached.
  float attack = 0.005f;
  float decay = 0.05f;
  float sustain = 0.7f;
  float release = 0.05f;
  float duration = 0.15f;
  // Two-pole low-pass cut-off in Hz at the start and at the end (exponential
  // sweep). 0 for lowPass is no filter; 0 for endLowPass keeps lowPass.
  float lowPass = 0.0f;
  float endLowPass = 0.0f;
  // Level of this layer in the mix before normalisation, [0, 1].
  float volume = 1.0f;
  // Seconds after the start of the effect; with `follows`, seconds after the
  // previous layer in the list has ended (its start + duration + release).
  float start = 0.0f;
  bool follows = false;
  // Noise sequence: the same seed always gives the same samples.
  uint32_t seed = 1;
};

// A sound effect: its layers mixed, then normalised.
// Examples: a coin blip is two short square layers a fourth apart, the second
// `follows`; an explosion is a noise layer with a falling low-pass and a long decay.
struct SynthRecipe {
  std::string name;  // name of the rendered clip
  std::vector<SynthLayer> layers;
  // With `normalize` the mix is scaled so its peak is 0.9 * volume; otherwise it
  // is only multiplied by volume. Either way it is clipped to +-0.95.
  float volume = 1.0f;
  bool normalize = true;
};

// One instrument line of a song.
struct SynthTrack {
  SynthWave wave = SynthWave::Square;
  float duty = 0.5f;  // square only, as in SynthLayer
  // One token per step, separated by spaces: a note with its octave ("C5", "F#4",
  // "Bb3"; A4 is 440 Hz), "-" holds the previous note one more step, "." is a
  // rest, "x" is a hit at `frequency` (drums). The pattern repeats to fill the song.
  std::string notes;
  float frequency = 0.0f;  // Hz of "x" hits; for noise, the draw rate as in SynthLayer
  int transpose = 0;       // semitones added to every note
  // Pitch change in semitones over each note (negative falls, e.g. -24 for a kick drum).
  float noteSlide = 0.0f;
  float volume = 1.0f;  // level in the mix, [0, 1]
  // Envelope of every note, as in SynthLayer; a note lasts its steps plus `release`.
  float attack = 0.005f;
  float decay = 0.08f;
  float sustain = 0.6f;
  float release = 0.04f;
  float vibratoDepth = 0.0f;
  float vibratoRate = 0.0f;
  float lowPass = 0.0f;  // Hz, 0 is off
  uint32_t seed = 1;     // noise; each hit draws its own deterministic sequence
};

// A music loop: tracks stepped together at `bpm`. The rendered clip is exactly
// bars * beatsPerBar * 60 / bpm seconds long, and release tails that run past the
// end are folded back onto the start, so it loops seamlessly.
struct SynthSong {
  std::string name;  // name of the rendered clip
  float bpm = 120.0f;
  int stepsPerBeat = 4;
  int beatsPerBar = 4;
  // Length in bars; 0 takes as many whole bars as the longest track pattern needs.
  int bars = 0;
  float volume = 1.0f;  // peak after normalisation is 0.9 * volume
  std::vector<SynthTrack> tracks;
};

class Synth {
 public:
  // Attack, decay and release each at most this long (seconds): every note renders
  // its tail, so a tail of an hour would stall start-up and take hundreds of megabytes.
  static constexpr float kMaxEnvelopeSeconds = 5.0f;
  // Grid bounds of a song, so bars * beatsPerBar * stepsPerBeat never overflows and
  // the step count (the work of a render) stays small.
  static constexpr int kMaxStepsPerBeat = 64;
  static constexpr int kMaxBeatsPerBar = 64;
  static constexpr int kMaxBars = 4096;
  static constexpr int64_t kMaxSongSteps = 65536;

  // Mono clips at `sampleRate`. Both return nullptr and log the problem when the
  // recipe or song does not pass Validate.
  static std::shared_ptr<AudioClip> Render(const SynthRecipe& recipe, int sampleRate = 44100);
  static std::shared_ptr<AudioClip> Render(const SynthSong& song, int sampleRate = 44100);
  // The same clips, checked and sized now but rendered the first time their samples
  // are read (AudioClip::Deferred): sample for sample what Render gives.
  static std::shared_ptr<AudioClip> Deferred(const SynthRecipe& recipe, int sampleRate = 44100);
  static std::shared_ptr<AudioClip> Deferred(const SynthSong& song, int sampleRate = 44100);

  // The first problem found, or an empty string when the content can be rendered
  // ("track 2 step 5: 'H5' is not a note").
  static std::string Validate(const SynthRecipe& recipe);
  static std::string Validate(const SynthSong& song);

  // Seconds the rendered clip will last.
  static double Length(const SynthRecipe& recipe);
  static double Length(const SynthSong& song);
  // Whole bars the song renders (its `bars`, or what its longest pattern needs).
  static int Bars(const SynthSong& song);

  // "A4" -> 440, "C#5", "Bb3"; 0 when the text is not a note.
  static double NoteFrequency(std::string_view note);
  static bool ParseWave(std::string_view name, SynthWave& out);
  static const char* WaveName(SynthWave wave);
};

}  // namespace fl
