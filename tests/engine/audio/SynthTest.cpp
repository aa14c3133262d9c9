/*
 * Renders recipes and songs into clips and judges the sound from its samples, by level, sign
 * changes and brightness rather than against stored audio. Small builders supply valid layers and
 * songs, each test changes the few fields it is about, and the meters reduce a window of the
 * result to numbers with known bounds. Windows are sample indices, mostly at 44100 per second, so
 * 4410 is 0.1 s. The later tests build clips directly from sample arrays, or deferred, where the
 * samples are made on the first read. Tests that expect a null clip capture the log around the
 * calls and count its lines.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"

namespace fl {
namespace {

struct Levels {
  double rms = 0;
  float peak = 0;
  // Kept apart from peak because std::max(peak, NaN) returns the old peak, so a NaN sample would
  // not show there.
  bool finite = true;
};

// Works on the half-open window [from, to). The end is clamped to the sample count, which is how
// the SIZE_MAX default comes to mean the whole clip. An empty window yields zero for both levels,
// the same as silence, so a window used to prove silence has to lie inside the clip.
Levels Measure(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
  Levels l;
  to = std::min(to, s.size());
  double sum = 0;
  for (size_t i = from; i < to; ++i) {
    if (!std::isfinite(s[i])) l.finite = false;
    sum += double(s[i]) * s[i];
    l.peak = std::max(l.peak, std::fabs(s[i]));
  }
  l.rms = to > from ? std::sqrt(sum / double(to - from)) : 0;
  return l;
}

// Sign changes per second in [from, to): a rough pitch meter.
double CrossingsPerSecond(const std::vector<float>& s, size_t from, size_t to, int rate) {
  int n = 0;
  // Zero counts as positive, so a wave that touches zero and turns back upwards adds nothing. A
  // sine crosses twice per period, which is why callers halve the result to get Hz. Unlike in
  // Measure, the end is not clamped: it must not exceed the sample count, and it must be greater
  // than from.
  for (size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
  return n * double(rate) / double(to - from);
}

// The release comes after the duration, so the defaults give a clip of 0.2 + 0.05 = 0.25 s. Tests
// that work out clip lengths or window positions depend on these envelope values.
SynthLayer Tone(SynthWave wave, float freq = 440, float duration = 0.2f) {
  SynthLayer l;
  l.wave = wave;
  l.frequency = freq;
  l.duration = duration;
  l.attack = 0.005f;
  l.decay = 0.02f;
  l.sustain = 0.8f;
  l.release = 0.05f;
  return l;
}

struct WaveCase {
  // Serves as the recipe name and also as the suffix of the generated test name, so it must be
  // unique and hold only letters, digits and underscores.
  const char* label;
  SynthWave wave;
  float duty;
};

// Has no state of its own; it ties the WaveCase parameter to the test body, which reads it through
// GetParam.
class SynthWaveTest : public ::testing::TestWithParam<WaveCase> {};

TEST_P(SynthWaveTest, RendersAudibleUnclippedSound) {
  SynthRecipe r;
  r.name = GetParam().label;
  SynthLayer l = Tone(GetParam().wave);
  l.duty = GetParam().duty;
  r.layers.push_back(l);

  auto clip = Synth::Render(r);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), GetParam().label);
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_EQ(clip->sampleRate(), 44100);
  // 0.2 s held plus 0.05 s of release, allowing one sample of rounding.
  EXPECT_NEAR(clip->length(), 0.25, 1.0 / 44100);
  const Levels lv = Measure(clip->samples());
  EXPECT_TRUE(lv.finite);
  EXPECT_GT(lv.rms, 0.15);
  EXPECT_LE(lv.peak, 0.95f);
  EXPECT_GT(lv.peak, 0.85f);  // normalised towards 0.9
}

INSTANTIATE_TEST_SUITE_P(Oscillators, SynthWaveTest,
                         ::testing::Values(WaveCase{"sine", SynthWave::Sine, 0.5f},
                                           WaveCase{"square", SynthWave::Square, 0.5f},
                                           WaveCase{"narrow_square", SynthWave::Square, 0.125f},
                                           WaveCase{"triangle", SynthWave::Triangle, 0.5f},
                                           WaveCase{"saw", SynthWave::Saw, 0.5f},
                                           WaveCase{"noise", SynthWave::Noise, 0.5f}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(Synth, ToneHasTheAskedPitch) {
  SynthRecipe r;
  // At 441 Hz a period is exactly 100 samples. The window measured below runs from 0.1 to 0.4 s,
  // clear of the attack and well before the note is let go at 0.5 s.
  r.layers.push_back(Tone(SynthWave::Square, 441, 0.5f));
  auto clip = Synth::Render(r);
  ASSERT_NE(clip, nullptr);
  // Two sign changes per period while the note is held.
  EXPECT_NEAR(CrossingsPerSecond(clip->samples(), 4410, 17640, 44100), 882, 10);
}

TEST(Synth, NoiseIsDeterministicPerSeed) {
  SynthRecipe r;
  r.name = "hiss";
  // Noise is accepted with a frequency of 0, whereas RejectsBrokenContent shows a tone being
  // refused for it.
  r.layers.push_back(Tone(SynthWave::Noise, 0));
  auto a = Synth::Render(r);
  auto b = Synth::Render(r);
  // Nothing but the seed changes before the third render, so any difference in the samples comes
  // from it.
  r.layers[0].seed = 2;
  auto c = Synth::Render(r);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->samples(), b->samples());
  EXPECT_NE(a->samples(), c->samples());
}

TEST(Synth, PitchSlideMovesFromStartToEndFrequency) {
  SynthRecipe r;
  SynthLayer l = Tone(SynthWave::Sine, 200, 1.0f);
  // Without a release the clip ends where the slide ends, so its last samples carry the final
  // pitch.
  l.release = 0;
  l.endFrequency = 800;
  r.layers.push_back(l);
  auto clip = Synth::Render(r);
  ASSERT_NE(clip, nullptr);
  const auto& s = clip->samples();
  // Exponential slide: ~210 Hz over the first 5 %, ~780 Hz over the last 5 %.
  EXPECT_NEAR(CrossingsPerSecond(s, 0, 2205, 44100) / 2, 207, 15);
  // The window's middle is at t = 0.975 s, where the pitch is 200 * 4^0.975, about 773 Hz. In 0.05
  // s a single sign change is worth 10 Hz after halving, so the tolerance of 15 allows for one
  // miscounted crossing.
  EXPECT_NEAR(CrossingsPerSecond(s, s.size() - 2205, s.size(), 44100) / 2, 773, 15);
}

TEST(Synth, VibratoWobblesThePitch) {
  SynthRecipe r;
  SynthLayer l = Tone(SynthWave::Sine, 400, 1.0f);
  l.vibratoDepth = 4;
  l.vibratoRate = 2;  // high in the first quarter second, low in the second
  r.layers.push_back(l);
  auto clip = Synth::Render(r);
  ASSERT_NE(clip, nullptr);
  // 11025 samples are 0.25 s, half of one 2 Hz wobble, so each window holds only the raised or
  // only the lowered half. Over a full cycle the two would largely cancel out. The bounds sit 10 %
  // either side of 400 Hz.
  const double up = CrossingsPerSecond(clip->samples(), 0, 11025, 44100) / 2;
  const double down = CrossingsPerSecond(clip->samples(), 11025, 22050, 44100) / 2;
  EXPECT_GT(up, 440);
  EXPECT_LT(down, 360);
}

// Share of the signal's energy that is in sample-to-sample change: high for
// bright sound, low once the highs are filtered away.
double Brightness(const std::vector<float>& s) {
  // Both sums grow with the square of the volume, so their ratio ignores loudness and clips with
  // different gains can be compared. Uncorrelated noise gives about 2, a slow wave close to 0.
  // Silence gives 0 / 0, a NaN that fails the comparisons made here.
  double diff = 0, sum = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    diff += double(s[i] - s[i - 1]) * (s[i] - s[i - 1]);
    sum += double(s[i]) * s[i];
  }
  return diff / sum;
}

TEST(Synth, LowPassDarkensAndItsSweepFalls) {
  SynthRecipe open;
  open.layers.push_back(Tone(SynthWave::Noise, 0, 0.5f));
  // Copied from the open recipe so that both variants filter the same noise with the same seed.
  SynthRecipe filtered = open;
  filtered.layers[0].lowPass = 400;
  SynthRecipe falling = open;
  falling.layers[0].lowPass = 8000;
  falling.layers[0].endLowPass = 200;

  auto a = Synth::Render(open);
  auto b = Synth::Render(filtered);
  auto c = Synth::Render(falling);
  ASSERT_TRUE(a && b && c);
  EXPECT_GT(Brightness(a->samples()), 10 * Brightness(b->samples()));
  const auto& s = c->samples();
  // The clip lasts 0.55 s, so a fifth is 4851 samples or 0.11 s. The tail includes the release,
  // but fading does not upset the comparison because Brightness divides the level out.
  const std::vector<float> head(s.begin(), s.begin() + s.size() / 5), tail(s.end() - s.size() / 5, s.end());
  EXPECT_GT(Brightness(head), 4 * Brightness(tail));
  EXPECT_LE(Measure(s).peak, 0.95f);
}

TEST(Synth, EnvelopeShapesTheNote) {
  SynthRecipe r;
  SynthLayer l = Tone(SynthWave::Square, 1000, 0.3f);
  // With these times the attack ends at 0.1 s, the decay at 0.2 s, the held part at 0.3 s and the
  // release at 0.4 s. On straight ramps the level is 0.2 at 0.02 s and 0.025 at 0.39 s, just
  // inside the first and last bounds below.
  l.attack = 0.1f;
  l.decay = 0.1f;
  l.sustain = 0.25f;
  l.release = 0.1f;
  r.layers.push_back(l);
  // Normalising would rescale the whole note towards 0.9, and the levels below could no longer be
  // read as envelope values.
  r.normalize = false;
  auto clip = Synth::Render(r);
  ASSERT_NE(clip, nullptr);
  const auto& s = clip->samples();
  auto peakAt = [&](double t0, double t1) { return Measure(s, size_t(t0 * 44100), size_t(t1 * 44100)).peak; };
  EXPECT_LT(peakAt(0.0, 0.02), 0.25f);            // rising
  EXPECT_FLOAT_EQ(peakAt(0.09, 0.11), 0.95f);     // full level, clipped at the ceiling
  EXPECT_NEAR(peakAt(0.22, 0.29), 0.25f, 0.02f);  // sustain
  EXPECT_LT(peakAt(0.39, 0.4), 0.03f);            // released
}

TEST(Synth, FollowingLayersPlayOneAfterAnother) {
  // A coin blip: B5 then E6, a fourth up, the second starting as the first ends.
  SynthRecipe r;
  r.name = "coin";
  SynthLayer first = Tone(SynthWave::Square, float(Synth::NoteFrequency("B5")), 0.08f);
  // The first layer takes 0.08 + 0.02 = 0.10 s including its release, and the second starts only
  // then. Its 0.2 + 0.05 s bring the total to 0.35 s.
  first.release = 0.02f;
  SynthLayer second = Tone(SynthWave::Square, float(Synth::NoteFrequency("E6")), 0.2f);
  second.follows = true;
  r.layers = {first, second};
  EXPECT_NEAR(Synth::Length(r), 0.35, 1e-6);

  auto clip = Synth::Render(r);
  ASSERT_NE(clip, nullptr);
  EXPECT_NEAR(clip->length(), 0.35, 1.0 / 44100);
  const auto& s = clip->samples();
  // 0.01 to 0.08 s lies within the first note's held part. The next window, 0.12 to 0.25 s, lies
  // within the second's, which lasts from 0.10 to 0.30 s, so neither count mixes the two pitches.
  EXPECT_NEAR(CrossingsPerSecond(s, 441, 3528, 44100) / 2, 987.8, 25);
  EXPECT_NEAR(CrossingsPerSecond(s, 5292, 11025, 44100) / 2, 1318.5, 25);
}

TEST(Synth, MixWithoutNormalisingIsClippedAtTheCeiling) {
  SynthRecipe r;
  r.normalize = false;
  r.layers = {Tone(SynthWave::Square, 300), Tone(SynthWave::Square, 300)};  // sums to 2
  auto clip = Synth::Render(r);
  ASSERT_NE(clip, nullptr);
  const Levels lv = Measure(clip->samples());
  // Equality matters here: the sum of 2 is cut off at 0.95, not scaled down to somewhere below it.
  EXPECT_FLOAT_EQ(lv.peak, 0.95f);
  EXPECT_TRUE(lv.finite);
}

TEST(Synth, RecipeVolumeScalesThePeak) {
  SynthRecipe r;
  r.volume = 0.5f;
  r.layers.push_back(Tone(SynthWave::Triangle));
  auto clip = Synth::Render(r);
  ASSERT_NE(clip, nullptr);
  // 0.9 * 0.5 = 0.45. The volume has to act after normalising, or the scaling would cancel it and
  // the peak would return to 0.9.
  EXPECT_NEAR(Measure(clip->samples()).peak, 0.45f, 1e-4f);
}

TEST(Synth, NoteNames) {
  struct Case {
    const char* note;
    double hz;
  };
  // A result of 0 means "not a note". Valid names are a capital letter from A to G, an optional #
  // or b, and one octave digit. The pitches are equal tempered from A4: C4 is nine semitones
  // lower, 440 * 2^(-9/12) = 261.626.
  const Case cases[] = {{"A4", 440.0}, {"C4", 261.626},   {"C#5", 554.365}, {"Bb3", 233.082}, {"E6", 1318.51},
                        {"A0", 27.5},  {"G9", 12543.854}, {"H5", 0},        {"C", 0},         {"c4", 0},
                        {"A#", 0},     {"C4x", 0},        {"", 0},          {"-", 0},         {"A44", 0}};
  for (const Case& c : cases) EXPECT_NEAR(Synth::NoteFrequency(c.note), c.hz, 0.01) << c.note;
}

TEST(Synth, WaveNamesRoundTrip) {
  for (SynthWave w : {SynthWave::Sine, SynthWave::Square, SynthWave::Triangle, SynthWave::Saw, SynthWave::Noise}) {
    SynthWave back = SynthWave::Sine;
    ASSERT_TRUE(Synth::ParseWave(Synth::WaveName(w), back)) << Synth::WaveName(w);
    EXPECT_EQ(back, w);
  }
  // Parsing is case sensitive, and a failed parse must leave the output alone. Starting from Saw
  // makes a stray write of Square or Sine visible.
  SynthWave unchanged = SynthWave::Saw;
  EXPECT_FALSE(Synth::ParseWave("Square", unchanged));
  EXPECT_EQ(unchanged, SynthWave::Saw);
}

// Each space-separated token is one step: a note name starts a note, "-" holds it, "." rests and
// "x" is a hit on a noise track. The three patterns have 8 steps each and repeat to fill the bars.
// Other tests rely on the track order of lead, bass, drums and on the song name, which one of them
// looks for in the log.
SynthSong Chiptune(float bpm, int bars, int beatsPerBar, int stepsPerBeat) {
  SynthSong song;
  song.name = "Gameplay";
  song.bpm = bpm;
  song.bars = bars;
  song.beatsPerBar = beatsPerBar;
  song.stepsPerBeat = stepsPerBeat;
  SynthTrack lead;
  lead.wave = SynthWave::Square;
  lead.duty = 0.25f;
  lead.notes = "C5 E5 G5 - C6 . G5 E5";
  lead.volume = 0.6f;
  SynthTrack bass;
  bass.wave = SynthWave::Triangle;
  bass.notes = "C3 - - - G2 - - -";
  // Every pattern token on this track is a hit or a rest; hits are allowed because the wave is
  // Noise.
  SynthTrack drums;
  drums.wave = SynthWave::Noise;
  drums.notes = "x . . . x . x .";
  drums.frequency = 6000;
  drums.release = 0.02f;
  drums.sustain = 0;
  song.tracks = {lead, bass, drums};
  return song;
}

TEST(SynthSong, LoopLastsExactlyItsBars) {
  struct Case {
    float bpm;
    int bars, beatsPerBar, stepsPerBeat;
  };
  // Includes tempos whose steps are not whole samples. At 133 bpm a step is 4973.68 samples: 16
  // steps rounded one by one would give 79584 frames, while rounding the total gives the required
  // 79579.
  const Case cases[] = {{120, 4, 4, 4}, {150, 2, 4, 2}, {90, 3, 3, 4}, {133, 1, 4, 4}, {97.5f, 5, 4, 3}};
  for (const Case& c : cases) {
    const SynthSong song = Chiptune(c.bpm, c.bars, c.beatsPerBar, c.stepsPerBeat);
    const double seconds = c.bars * c.beatsPerBar * 60.0 / c.bpm;
    auto clip = Synth::Render(song);
    ASSERT_NE(clip, nullptr) << c.bpm;
    EXPECT_EQ(clip->frames(), std::llround(seconds * 44100)) << c.bpm;
    EXPECT_NEAR(clip->length(), seconds, 0.5 / 44100) << c.bpm;
    EXPECT_NEAR(Synth::Length(song), seconds, 1e-9) << c.bpm;
    const Levels lv = Measure(clip->samples());
    EXPECT_TRUE(lv.finite);
    EXPECT_GT(lv.rms, 0.1) << c.bpm;
    EXPECT_LE(lv.peak, 0.95f);
  }
}

TEST(SynthSong, BarsDefaultToTheLongestPattern) {
  SynthSong song = Chiptune(120, 0, 4, 4);  // longest pattern: 8 steps, a bar is 16
  // The bar count is rounded up, so 8 of 16 steps still make one bar and the 17 steps below make
  // two, or 8 beats of 0.5 s = 4 s.
  EXPECT_EQ(Synth::Bars(song), 1);
  song.tracks[0].notes += " C5 C5 C5 C5 C5 C5 C5 C5 C5";  // 17 steps
  EXPECT_EQ(Synth::Bars(song), 2);
  auto clip = Synth::Render(song);
  ASSERT_NE(clip, nullptr);
  EXPECT_NEAR(clip->length(), 4.0, 0.5 / 44100);
}

TEST(SynthSong, HoldExtendsAndRestSilences) {
  auto render = [](const char* notes) {
    SynthSong song;
    song.bpm = 120;  // a step is 0.125 s
    song.bars = 1;
    SynthTrack t;
    t.wave = SynthWave::Square;
    t.notes = notes;
    // Kept short so that the tail does not reach the windows checked for silence. The unheld note
    // ends at 0.125 + 0.01 s, about sample 5953, and the one held for four steps at 0.51 s, sample
    // 22491.
    t.release = 0.01f;
    song.tracks = {t};
    return Synth::Render(song);
  };
  auto held = render("C5 - - - . . . . . . . . . . . .");
  auto rested = render("C5 . . . . . . . . . . . . . . .");
  ASSERT_TRUE(held && rested);
  // Step 2 (0.25 .. 0.375 s) sounds only when the note is held.
  EXPECT_GT(Measure(held->samples(), 11500, 16000).rms, 0.1);
  EXPECT_LT(Measure(rested->samples(), 11500, 16000).rms, 1e-4);
  // After the held note (step 5 on) both are silent.
  EXPECT_LT(Measure(held->samples(), 24000, 80000).rms, 1e-4);
}

TEST(SynthSong, ShortPatternsRepeatToFillTheSong) {
  SynthSong song;
  song.bpm = 120;
  song.bars = 2;
  SynthTrack t;
  t.wave = SynthWave::Triangle;
  t.notes = "A4 . . .";  // one note per beat, for 8 beats
  t.release = 0.01f;
  song.tracks = {t};
  auto clip = Synth::Render(song);
  ASSERT_NE(clip, nullptr);
  // Half a second at 120 bpm. Each note sounds for about 5953 samples from its beat, so the first
  // window falls inside the note and the second in the rests before the next one.
  const size_t beat = 22050;
  for (size_t b = 0; b < 8; ++b) {
    EXPECT_GT(Measure(clip->samples(), b * beat + 100, b * beat + 5000).rms, 0.1) << "beat " << b;
    EXPECT_LT(Measure(clip->samples(), b * beat + 7000, b * beat + 20000).rms, 1e-4) << "beat " << b;
  }
}

TEST(SynthSong, TailsPastTheEndWrapToTheStart) {
  SynthSong song;
  song.bpm = 120;
  song.bars = 1;
  SynthTrack t;
  t.wave = SynthWave::Square;
  t.notes = ". . . . . . . . . . . . . . . C5";  // only the last step
  t.release = 0.2f;
  // The release then starts from full level, which leaves the wrapped part loud enough to measure.
  t.sustain = 1;
  song.tracks = {t};
  auto clip = Synth::Render(song);
  ASSERT_NE(clip, nullptr);
  // The release runs 0.2 s past the end of the loop: heard at the start instead.
  EXPECT_GT(Measure(clip->samples(), 0, 4000).rms, 0.1);
  // The wrapped release covers 0.2 s, samples 0 to 8820, and the note itself starts at step 15,
  // sample 82687. Between the two nothing may sound.
  EXPECT_LT(Measure(clip->samples(), 10000, 80000).rms, 1e-4);
}

TEST(SynthSong, TransposeAndSlideMoveThePitch) {
  SynthSong song;
  song.bpm = 60;
  song.bars = 1;
  song.beatsPerBar = 1;
  song.stepsPerBeat = 1;
  SynthTrack t;
  t.wave = SynthWave::Sine;
  t.notes = "A4";
  // The single step fills the whole one-second loop, so a release would wrap round and mix into
  // the window at the start.
  t.release = 0;
  t.transpose = 12;
  song.tracks = {t};
  auto up = Synth::Render(song);
  song.tracks[0].transpose = 0;
  song.tracks[0].noteSlide = -12;  // falls an octave over the note
  auto falling = Synth::Render(song);
  ASSERT_TRUE(up && falling);
  EXPECT_NEAR(CrossingsPerSecond(up->samples(), 0, 44100, 44100) / 2, 880, 10);
  const auto& s = falling->samples();
  // An even fall in semitones from 440 to 220 Hz averages about 425 Hz over the first tenth and
  // 228 Hz over the last.
  EXPECT_GT(CrossingsPerSecond(s, 0, 4410, 44100) / 2, 400);
  EXPECT_LT(CrossingsPerSecond(s, 39690, 44100, 44100) / 2, 250);
}

TEST(Synth, RejectsBrokenContent) {
  struct Case {
    const char* label;
    // The text Validate returned, which is empty for valid content. The expected value only has to
    // occur somewhere in it.
    std::string error;
    const char* expected;
  };
  SynthRecipe empty;
  SynthRecipe negative;
  negative.layers.push_back(Tone(SynthWave::Sine));
  negative.layers[0].duration = -1;
  SynthRecipe toneless;
  toneless.layers.push_back(Tone(SynthWave::Square, 0));
  SynthRecipe loud;
  loud.layers.push_back(Tone(SynthWave::Square));
  loud.layers[0].volume = 2;
  SynthRecipe endless;
  endless.layers.push_back(Tone(SynthWave::Square, 440, 120));

  SynthSong badNote = Chiptune(120, 1, 4, 4);
  // Messages count tracks and steps from one, so the third token of tracks[1] is reported as track
  // 2, step 3.
  badNote.tracks[1].notes = "C3 - H2 -";
  SynthSong noTempo = Chiptune(0, 1, 4, 4);
  SynthSong silentTrack = Chiptune(120, 1, 4, 4);
  silentTrack.tracks[2].notes = "   ";
  SynthSong noTracks = Chiptune(120, 1, 4, 4);
  noTracks.tracks.clear();
  SynthSong toneHits = Chiptune(120, 1, 4, 4);
  toneHits.tracks[0].notes = "x . x .";
  SynthSong sustainHigh = Chiptune(120, 1, 4, 4);
  sustainHigh.tracks[0].sustain = 1.5f;
  // Numbers whose product overflowed an int in Length, or whose tails took minutes to render.
  SynthSong manyBars = Chiptune(120, 2000000000, 4, 4);
  SynthSong wideBars = Chiptune(120, 1, 2000000000, 4);
  SynthSong fineSteps = Chiptune(120, 1, 4, 2000000000);
  // Each count sits exactly at its own limit, so only the check on their product, 4096 * 64 * 64 =
  // 16777216 steps, can refuse this song.
  SynthSong fastAndLong = Chiptune(100000, 4096, 64, 64);  // under 600 s, but 16 million steps
  SynthSong hourTail = Chiptune(120, 1, 4, 4);
  hourTail.tracks[0].release = 3600;
  SynthRecipe slowAttack;
  slowAttack.layers.push_back(Tone(SynthWave::Square));
  slowAttack.layers[0].attack = 6;

  const Case cases[] = {
      {"empty recipe", Synth::Validate(empty), "has no layers"},
      {"negative duration", Synth::Validate(negative), "layer 1: duration"},
      {"tone without frequency", Synth::Validate(toneless), "layer 1: a tone needs a frequency"},
      {"layer too loud", Synth::Validate(loud), "layer 1: volume"},
      {"two minutes", Synth::Validate(endless), "is longer than"},
      {"bad note", Synth::Validate(badNote), "track 2: step 3: 'H2' is not a note"},
      {"no tempo", Synth::Validate(noTempo), "bpm"},
      {"empty pattern", Synth::Validate(silentTrack), "track 3: the pattern has no steps"},
      {"no tracks", Synth::Validate(noTracks), "has no tracks"},
      {"hits on a tone", Synth::Validate(toneHits), "track 1: 'x' hits"},
      {"sustain above 1", Synth::Validate(sustainHigh), "track 1: sustain"},
      {"two billion bars", Synth::Validate(manyBars), "bars must be at most 4096"},
      {"two billion beats a bar", Synth::Validate(wideBars), "beatsPerBar must be at most 64"},
      {"two billion steps a beat", Synth::Validate(fineSteps), "stepsPerBeat must be at most 64"},
      {"sixteen million steps", Synth::Validate(fastAndLong), "has more than 65536 steps"},
      {"an hour's release", Synth::Validate(hourTail), "track 1: attack, decay and release must be at most 5 s"},
      {"a slow attack", Synth::Validate(slowAttack), "layer 1: attack, decay and release must be at most 5 s"},
  };
  for (const Case& c : cases) EXPECT_NE(c.error.find(c.expected), std::string::npos) << c.label << ": " << c.error;

  // The unmodified song passes, which shows that the song errors above come from the one field
  // each case changed.
  EXPECT_EQ(Synth::Validate(Chiptune(120, 1, 4, 4)), "");
  Log::BeginCapture();
  EXPECT_EQ(Synth::Render(badNote), nullptr);
  EXPECT_EQ(Synth::Render(empty), nullptr);
  // The song is valid, so the sample rate is the sole reason for this refusal.
  EXPECT_EQ(Synth::Render(Chiptune(120, 1, 4, 4), 100), nullptr);  // sample rate out of range
  auto lines = Log::EndCapture();
  // One line per refusal, in call order, so the first belongs to the bad note.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].text.find("Synth: song 'Gameplay' track 2: step 3"), std::string::npos) << lines[0].text;
}

TEST(SynthSong, LengthOfAHugeGridDoesNotOverflow) {
  // bars * beatsPerBar was an int product: 2e9 bars wrapped to a negative length.
  SynthSong song = Chiptune(120, 2000000000, 4, 4);
  // 8e9 beats at half a second each make 4e9 s. Validate refuses such a song, but Length must
  // still give the right answer for it.
  EXPECT_DOUBLE_EQ(Synth::Length(song), 2000000000.0 * 4 * 60 / 120);
  song.bars = 0;
  song.beatsPerBar = 2000000000;
  song.stepsPerBeat = 2000000000;
  // With bars at 0 the count is worked out from the patterns. A bar here has 4e18 steps, which
  // fits in 64 bits but not in 32, and the 8-step patterns round up to one bar.
  EXPECT_EQ(Synth::Bars(song), 1);
  EXPECT_DOUBLE_EQ(Synth::Length(song), 2000000000.0 * 60 / 120);
}

TEST(AudioClip, FromPcm16ConvertsToFloat) {
  // Interleaved stereo, so six values make three frames, and the length follows from frames rather
  // than values. Dividing by 32768 maps 16384 to 0.5 and -32768 to exactly -1, while 32767 stays
  // just below 1.
  const int16_t pcm[] = {0, 16384, -32768, 32767, 100, -100};
  auto clip = AudioClip::FromPcm16("blip", 8000, 2, pcm);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->frames(), 3);
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_DOUBLE_EQ(clip->length(), 3.0 / 8000);
  ASSERT_EQ(clip->samples().size(), 6u);
  EXPECT_FLOAT_EQ(clip->samples()[1], 0.5f);
  EXPECT_FLOAT_EQ(clip->samples()[2], -1.0f);
  EXPECT_NEAR(clip->samples()[3], 1.0f, 1e-4f);
}

TEST(AudioClip, FromFloatSanitisesSamples) {
  // Finite values are clamped to -1..1, but NaN and infinities become silence: -INFINITY turns
  // into 0, not -1.
  auto clip = AudioClip::FromFloat("odd", 1000, 1, {0.5f, NAN, 2.0f, -INFINITY, -3.0f});
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->samples(), (std::vector<float>{0.5f, 0.0f, 1.0f, 0.0f, -1.0f}));
}

TEST(AudioClip, RejectsBadShapes) {
  Log::BeginCapture();
  EXPECT_EQ(AudioClip::FromFloat("three", 1000, 3, std::vector<float>(9)), nullptr);
  EXPECT_EQ(AudioClip::FromFloat("slow", 0, 1, std::vector<float>(9)), nullptr);
  // Nine samples cannot be split into two-channel frames. In the first case they would divide
  // evenly by three, so there the channel count itself is refused.
  EXPECT_EQ(AudioClip::FromFloat("ragged", 1000, 2, std::vector<float>(9)), nullptr);
  EXPECT_EQ(Log::EndCapture().size(), 3u);
  // No samples at all is a valid shape: the clip exists and has length zero.
  auto a = AudioClip::FromFloat("a", 1000, 1, {});
  auto b = AudioClip::FromFloat("b", 1000, 1, {});
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->length(), 0.0);
  EXPECT_NE(a->serial(), b->serial());
}


// Deferred clips are sized at once and rendered on first read; what they render
// must be what an eager render gives, whichever thread reads first.
TEST(SynthDeferred, RendersOnFirstReadExactlyWhatRenderGives) {
  SynthRecipe coin;
  coin.name = "coin";
  coin.layers = {Tone(SynthWave::Square, 988, 0.05f), Tone(SynthWave::Noise, 3000, 0.1f)};
  coin.layers[1].follows = true;
  coin.layers[1].lowPass = 2000;
  const SynthSong song = Chiptune(140, 2, 4, 4);

  struct Case {
    const char* label;
    std::shared_ptr<AudioClip> eager, deferred;
  };
  const Case cases[] = {
      {"recipe", Synth::Render(coin, 22050), Synth::Deferred(coin, 22050)},
      {"song", Synth::Render(song, 32000), Synth::Deferred(song, 32000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(c.eager && c.deferred);
    EXPECT_FALSE(c.deferred->ready()) << "nothing is rendered before somebody reads the samples";
    EXPECT_EQ(c.deferred->name(), c.eager->name());
    EXPECT_EQ(c.deferred->sampleRate(), c.eager->sampleRate());
    EXPECT_EQ(c.deferred->frames(), c.eager->frames()) << "the length is known without rendering";
    EXPECT_DOUBLE_EQ(c.deferred->length(), c.eager->length());

    // Several first readers at once: one renders, all see the same samples.
    std::vector<const std::vector<float>*> seen(4, nullptr);
    std::vector<std::thread> readers;
    // Each thread writes only its own slot of a vector that is already full size, so the writes
    // need no lock, and the joins make them visible here. The index is captured by value because
    // the loop goes on changing it.
    for (size_t i = 0; i < seen.size(); ++i)
      readers.emplace_back([&, i] { seen[i] = &c.deferred->samples(); });
    for (std::thread& t : readers) t.join();
    EXPECT_TRUE(c.deferred->ready());
    // Equal addresses show that all readers got the one stored vector, not equal copies.
    for (const auto* s : seen) EXPECT_EQ(s, &c.deferred->samples());
    EXPECT_EQ(c.deferred->samples(), c.eager->samples());
  }
}

TEST(SynthDeferred, RefusesWhatRenderRefuses) {
  Log::BeginCapture();
  SynthRecipe empty;
  empty.name = "nothing";
  // The content is checked when the clip is created, so a caller gets null at once instead of a
  // failure at the first read.
  EXPECT_EQ(Synth::Deferred(empty), nullptr);
  SynthSong song = Chiptune(120, 1, 4, 4);
  song.tracks[0].notes = "H5";
  EXPECT_EQ(Synth::Deferred(song), nullptr);
  EXPECT_EQ(Synth::Deferred(Chiptune(120, 1, 4, 4), 0), nullptr);
  EXPECT_EQ(Log::EndCapture().size(), 3u) << "each refusal says why";
}

// What a render gives is cleaned like FromFloat's input and fitted to the frame count
// promised up front, so a player that sized its buffer early never reads past the end.
TEST(AudioClipDeferred, FitsAndCleansWhatItRenders) {
  const float nan = std::nanf("");
  struct Case {
    const char* label;
    int channels;
    // Counts frames, not samples: two stereo frames keep four of the six rendered values.
    int64_t frames;
    std::vector<float> rendered, expected;
  };
  const Case cases[] = {
      {"short render padded with silence", 1, 4, {0.5f, -0.25f}, {0.5f, -0.25f, 0, 0}},
      {"long render cut", 2, 2, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}, {0.1f, 0.2f, 0.3f, 0.4f}},
      {"out of range and NaN cleaned", 1, 3, {2.0f, -3.0f, nan}, {1.0f, -1.0f, 0.0f}},
      {"empty", 1, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    int calls = 0;
    // The callback refers to locals of this loop pass, so the clip must be read before the pass
    // ends.
    auto clip = AudioClip::Deferred("c", 8000, c.channels, c.frames, [&] {
      ++calls;
      return c.rendered;
    });
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->frames(), c.frames);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(clip->samples(), c.expected);
    clip->samples();
    // The second read reuses the stored samples. The count also holds for the clip with no frames,
    // whose callback still runs once.
    EXPECT_EQ(calls, 1) << "rendered once";
  }
  Log::BeginCapture();
  EXPECT_EQ(AudioClip::Deferred("bad", 8000, 1, -1, [] { return std::vector<float>{}; }), nullptr);
  EXPECT_EQ(AudioClip::Deferred("bad", 8000, 3, 1, [] { return std::vector<float>{}; }), nullptr);
  EXPECT_EQ(Log::EndCapture().size(), 2u) << "each refusal says why";
}

}  // namespace
}  // namespace fl
