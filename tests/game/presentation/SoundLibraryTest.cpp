// The game's synthesised sounds and music: every name the game plays is there,
// every clip renders audible, unclipped and of the right length, the sounds have the
// character their names promise, and bad content fails with file and JSON path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentBackend.h"
#include "engine/audio/Synth.h"
#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/presentation/BackgroundSoundManager.h"
#include "game/presentation/SoundLibrary.h"
#include "game/presentation/SoundManager.h"
#include "support/EngineFixture.h"

namespace fl {
namespace {

// Every one-shot name the game plays through SoundManager, plus the shot and the
// footstep that units and the player play through their own sources.
const std::vector<std::string> kEffectNames = {
    "tag",           "tagto",           "tent",         "up",       "solid", "flag", "win",    "wingame",
    "ExplosionNuke", "ExplosionNormal", "DroneDestroy", "Firework", "hurt",  "lose", "charge", "alarm",
    "click",         "ButtonClick",     "Whoosh",       "shot",     "step"};
// These lists are a minimum: a missing or doubled name fails, while extra entries in the content
// are accepted.
const std::vector<std::string> kMusicNames = {"MainMenu", "Gameplay", "Fight", "FlagMusic", "Win", "Lose"};

// The real content, loaded once per test (rendering is cached across loads).
SoundLibrary LoadShipped() {
  SoundLibrary lib;
  std::string error;
  // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns void.
  // After a failed load the caller gets a library with empty lists, so tests that index or
  // dereference guard themselves first.
  EXPECT_TRUE(lib.Load(&error)) << error;
  return lib;
}

// The result points into the library's own list, so it is good only while that library lives and
// is not loaded again. Null means there is no such name.
const Sounds* FindEffect(const SoundLibrary& lib, const std::string& name) {
  for (const Sounds& s : lib.effects())
    if (s.name == name) return &s;
  return nullptr;
}

const BackgroundSound* FindTrack(const SoundLibrary& lib, const std::string& name) {
  for (const BackgroundSound& b : lib.music())
    if (b.soundName == name) return &b;
  return nullptr;
}

float Peak(const std::vector<float>& s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::fabs(v));
  return p;
}

// Root mean square of [from, to) seconds.
double Rms(const AudioClip& clip, double from, double to) {
  const auto& s = clip.samples();
  // Both ends are clamped to the sample count, so a window reaching past the clip shrinks instead
  // of reading beyond it. The index is time times rate with no channel factor, which fits mono
  // clips.
  const size_t a = std::min(s.size(), static_cast<size_t>(from * clip.sampleRate()));
  const size_t b = std::min(s.size(), static_cast<size_t>(to * clip.sampleRate()));
  double sum = 0;
  for (size_t i = a; i < b; ++i) sum += double(s[i]) * s[i];
  // An empty window, such as one that lies wholly after the end, gives 0 rather than a division by
  // zero.
  return b > a ? std::sqrt(sum / double(b - a)) : 0.0;
}

// Sign changes per second over [from, to) seconds: a rough pitch meter for tones.
double Crossings(const AudioClip& clip, double from, double to) {
  const auto& s = clip.samples();
  const size_t a = std::min(s.size(), static_cast<size_t>(from * clip.sampleRate()));
  const size_t b = std::min(s.size(), static_cast<size_t>(to * clip.sampleRate()));
  int n = 0;
  // Each sample is compared with the one before it, hence the start at a + 1. Zero counts as
  // positive, so a stretch of silence adds no crossings.
  for (size_t i = a + 1; i < b; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
  return b > a + 1 ? n * double(clip.sampleRate()) / double(b - a) : 0.0;
}

// The shipped music.json as plain JSON, to compare clip lengths with what it asks for.
JsonValue ShippedMusicJson() {
  // Read straight from the file and not through SoundLibrary, so the expected lengths and tempos
  // do not depend on the loader under test.
  AssetErrors errors;
  JsonValue doc = AssetDatabase::ReadFile(AssetDatabase::ContentRoot() + "/audio/music.json", &errors);
  EXPECT_TRUE(errors.ok()) << (errors.ok() ? "" : errors.first());
  return doc;
}

TEST(SoundLibrary, EveryNameTheGamePlaysIsPresentExactlyOnce) {
  SoundLibrary lib = LoadShipped();
  for (const std::string& name : kEffectNames) {
    // Counting instead of searching catches an entry that appears twice as well as one that is
    // absent.
    auto n = std::count_if(lib.effects().begin(), lib.effects().end(), [&](const Sounds& s) { return s.name == name; });
    EXPECT_EQ(n, 1) << "effect " << name;
  }
  for (const std::string& name : kMusicNames) {
    auto n = std::count_if(lib.music().begin(), lib.music().end(),
                           [&](const BackgroundSound& b) { return b.soundName == name; });
    EXPECT_EQ(n, 1) << "music " << name;
  }
}

TEST(SoundLibrary, EffectsAreAudibleUnclippedShortAndNamedAfterTheirEntry) {
  SoundLibrary lib = LoadShipped();
  ASSERT_FALSE(lib.effects().empty());
  for (const Sounds& s : lib.effects()) {
    SCOPED_TRACE(s.name);
    // Stops the test here, because every check below dereferences the clip.
    ASSERT_TRUE(s.clip);
    EXPECT_EQ(s.clip->name(), s.name);
    EXPECT_GT(s.clip->frames(), 0);
    EXPECT_GT(Peak(s.clip->samples()), 0.2f);
    EXPECT_GT(Rms(*s.clip, 0, s.clip->length()), 0.02);
    EXPECT_LE(Peak(s.clip->samples()), 0.95f);
    // rfind with position 0 matches only at the start of the name, so this is a prefix test.
    // Explosions may last 2.5 s, everything else 1.5 s.
    const bool explosion = s.name.rfind("Explosion", 0) == 0;
    // The small slack keeps a clip that sits exactly on a limit from failing through
    // floating-point rounding.
    EXPECT_GE(s.clip->length(), 0.05 - 1e-6);
    EXPECT_LE(s.clip->length(), (explosion ? 2.5 : 1.5) + 1e-6);
    EXPECT_GT(s.volume, 0.0f);
    EXPECT_LE(s.volume, 1.0f);
    EXPECT_GT(s.pitch, 0.0f);
    EXPECT_FALSE(s.audio);
  }
}

TEST(SoundLibrary, MusicLoopsLastExactlyTheirBarsAndFanfaresDoNotLoop) {
  SoundLibrary lib = LoadShipped();
  JsonValue doc = ShippedMusicJson();
  const int rate = doc["sampleRate"].AsInt(44100);
  // The sizes must agree before the loop, since entry i of the file is paired with track i of the
  // library. The name check inside the loop confirms that the order was kept too.
  ASSERT_EQ(doc["music"].size(), lib.music().size());
  for (size_t i = 0; i < lib.music().size(); ++i) {
    const BackgroundSound& track = lib.music()[i];
    SCOPED_TRACE(track.soundName);
    JsonValue song = doc["music"][i]["song"];
    ASSERT_EQ(doc["music"][i]["soundName"].AsString(), track.soundName);
    ASSERT_TRUE(track.soundClip);
    const AudioClip& clip = *track.soundClip;
    EXPECT_EQ(clip.name(), track.soundName);
    EXPECT_EQ(clip.sampleRate(), rate);

    const int bars = song["bars"].AsInt();
    const double seconds = bars * song["beatsPerBar"].AsInt(4) * 60.0 / song["bpm"].AsDouble();
    // The frame count must match the bars exactly, with no extra tail for the last note, or a loop
    // would drift from its beat at the seam. For example, 1 bar of 4 beats at 150 bpm is 1 * 4 *
    // 60 / 150 = 1.6 s, which is 70560 frames at 44100 Hz.
    EXPECT_EQ(clip.frames(), std::llround(seconds * rate));
    EXPECT_GT(Peak(clip.samples()), 0.2f);
    EXPECT_LE(Peak(clip.samples()), 0.95f);

    const bool fanfare = track.soundName == "Win" || track.soundName == "Lose";
    EXPECT_EQ(track.loopable, !fanfare);
    if (fanfare) {
      EXPECT_LE(seconds, 8.0);
      // It ends in silence rather than being cut off mid-note.
      EXPECT_LT(Rms(clip, clip.length() - 0.02, clip.length()), 0.005);
    } else {
      EXPECT_GE(bars, 4);
      EXPECT_LE(bars, 8);
      // Every bar of a loop has something playing.
      const double bar = seconds / bars;
      for (int b = 0; b < bars; ++b) EXPECT_GT(Rms(clip, b * bar, (b + 1) * bar), 0.02) << "bar " << b + 1;
    }
  }
}

TEST(SoundLibrary, FightIsTheFastestLoop) {
  JsonValue doc = ShippedMusicJson();
  // Holds beats per second, bpm / 60, so 150 bpm is stored as 2.5. The song's stepsPerBeat plays
  // no part in the comparison.
  std::map<std::string, double> stepsPerSecond;
  for (size_t i = 0; i < doc["music"].size(); ++i) {
    JsonValue song = doc["music"][i]["song"];
    stepsPerSecond[doc["music"][i]["soundName"].AsString()] = song["bpm"].AsDouble() / 60.0;
  }
  for (const char* calmer : {"MainMenu", "Gameplay", "FlagMusic"}) {
    // Without this check operator[] would insert 0 for a missing track and the comparison below
    // would pass for the wrong reason. A missing Fight needs no such guard: its 0 could not exceed
    // a positive tempo.
    ASSERT_TRUE(stepsPerSecond.count(calmer)) << calmer;
    EXPECT_GT(stepsPerSecond["Fight"], stepsPerSecond[calmer]) << calmer;
  }
}

// What makes each sound read as what it names, measured on the clip.
TEST(SoundLibrary, SoundsHaveTheCharacterOfTheirNames) {
  SoundLibrary lib = LoadShipped();
  // Returns a reference, so a missing sound needs a clip that outlives the call: the static one,
  // 441 zero samples or 10 ms of silence. The EXPECT has then already recorded the failure, and
  // the measurements can go on without a null dereference.
  auto clip = [&](const std::string& name) -> const AudioClip& {
    const Sounds* s = FindEffect(lib, name);
    EXPECT_TRUE(s && s->clip) << name;
    static const std::shared_ptr<AudioClip> empty = AudioClip::FromFloat("empty", 44100, 1, std::vector<float>(441));
    return s && s->clip ? *s->clip : *empty;
  };

  // The coin blip steps up a fourth.
  const AudioClip& coin = clip("tag");
  // A fourth is a frequency ratio of 4/3, about 1.33, so asking for 1.2 leaves room for measuring
  // error. The gap between the two windows, 0.05 to 0.07 s, keeps the step itself out of both
  // readings.
  EXPECT_GT(Crossings(coin, 0.07, 0.15), 1.2 * Crossings(coin, 0.0, 0.05));

  // The lose phrase falls.
  const AudioClip& lose = clip("lose");
  EXPECT_GT(Crossings(lose, 0.02, 0.22), 1.1 * Crossings(lose, 0.9, 1.15));

  // The siren swings up and down and keeps going.
  const AudioClip& alarm = clip("alarm");
  std::vector<double> rates;
  // Cuts the siren into 50 ms slices and takes one pitch reading from each. A slice this short is
  // coarse, as a single crossing changes the reading by 20 per second, so the checks below ask for
  // a large swing and not for exact values.
  for (double t = 0.05; t + 0.05 < 1.3; t += 0.05) rates.push_back(Crossings(alarm, t, t + 0.05));
  const auto [lo, hi] = std::minmax_element(rates.begin(), rates.end());
  EXPECT_GT(*hi, 1.5 * *lo);
  int turns = 0;
  // Two neighbouring differences with opposite signs have a negative product, which marks a change
  // of direction. Readings of 900, 1000 and 950 give -50 * 100, one turn; a flat stretch gives 0
  // and counts as none.
  for (size_t i = 2; i < rates.size(); ++i) turns += (rates[i] - rates[i - 1]) * (rates[i - 1] - rates[i - 2]) < 0;
  EXPECT_GE(turns, 2);
  EXPECT_GT(alarm.length(), 1.0);

  // Explosions: a bright bang with a long, still audible tail; the nuke is the longest.
  for (const char* name : {"ExplosionNormal", "ExplosionNuke"}) {
    SCOPED_TRACE(name);
    const AudioClip& boom = clip(name);
    EXPECT_GT(boom.length(), 0.8);
    // The bang is judged by its first 50 ms, where 2000 crossings per second is what a 1000 Hz
    // tone would give. The tail is judged by the third quarter, which must still be audible, and
    // by the whole second half, which must be quieter than the first 0.1 s.
    EXPECT_GT(Crossings(boom, 0.0, 0.05), 2000.0);
    EXPECT_GT(Rms(boom, boom.length() * 0.5, boom.length() * 0.75), 0.01);
    EXPECT_LT(Rms(boom, boom.length() * 0.5, boom.length()), Rms(boom, 0.0, 0.1));
  }
  EXPECT_GT(clip("ExplosionNuke").length(), clip("ExplosionNormal").length());

  // Clicks are over almost at once; the win fanfare holds its last note.
  EXPECT_LE(clip("click").length(), 0.1);
  EXPECT_LE(clip("ButtonClick").length(), 0.1);
  const AudioClip& win = clip("win");
  EXPECT_GT(win.length(), 0.8);
  EXPECT_GT(Rms(win, 0.5, 0.8), 0.05);

  // The whoosh swells and fades rather than starting at full level.
  const AudioClip& whoosh = clip("Whoosh");
  // Start and end are each measured against the same stretch, 0.15 to 0.3 s, and must stay below
  // half its level.
  EXPECT_LT(Rms(whoosh, 0.0, 0.05), 0.5 * Rms(whoosh, 0.15, 0.3));
  EXPECT_LT(Rms(whoosh, whoosh.length() - 0.05, whoosh.length()), 0.5 * Rms(whoosh, 0.15, 0.3));
}

TEST(SoundLibrary, LoadsAgainFromTheCacheAndRendersTheSameSamplesAfterClearing) {
  SoundLibrary first = LoadShipped();
  // Nothing changed between the two loads, so the second must hand out the very same clip objects;
  // the loop compares pointers, not samples.
  SoundLibrary second = LoadShipped();
  ASSERT_EQ(first.effects().size(), second.effects().size());
  for (size_t i = 0; i < first.effects().size(); ++i)
    EXPECT_EQ(first.effects()[i].clip, second.effects()[i].clip) << first.effects()[i].name;

  // The first library still owns its clips after this, so their addresses cannot be reused.
  // Different pointers below therefore prove a new render, and equal samples prove that rendering
  // gives the same result each time, noise included.
  SoundLibrary::ClearCache();
  SoundLibrary fresh = LoadShipped();
  ASSERT_EQ(first.music().size(), fresh.music().size());
  for (size_t i = 0; i < first.music().size(); ++i) {
    SCOPED_TRACE(first.music()[i].soundName);
    EXPECT_NE(first.music()[i].soundClip, fresh.music()[i].soundClip);
    EXPECT_EQ(first.music()[i].soundClip->samples(), fresh.music()[i].soundClip->samples());
  }
}

// A temporary content folder with a small valid sounds.json and music.json.
class SoundFixtureFiles : public ::testing::Test {
 protected:
  // The first layer has a release of 0, so the layer that follows it begins right at 0.05 s.
  // Fields left out here and in the music text, such as the second layer's release or the track's
  // pitch and loopable, let the tests check the defaults.
  static constexpr const char* kSounds = R"({"sounds": [
    {"name": "tag", "volume": 0.7, "pitch": 1.0, "recipe": {"layers": [
      {"wave": "square", "frequency": 988, "duration": 0.05, "release": 0.0},
      {"wave": "square", "frequency": 1319, "duration": 0.1, "follows": true}]}}]})";
  static constexpr const char* kMusic = R"({"music": [
    {"soundID": 7, "soundName": "Fight", "volume": 0.5, "song": {"bpm": 150, "stepsPerBeat": 4, "bars": 1, "tracks": [
      {"wave": "square", "notes": "A4 C5 E5 A5"},
      {"wave": "triangle", "notes": ["A2 - . .", "E2 - . ."]}]}}]})";

  void SetUp() override {
    static int counter = 0;
    // The process id separates test programs running side by side, and the counter separates the
    // tests within one program, so no two share a folder.
    dir = std::filesystem::temp_directory_path() /
          ("flagline_sound_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(dir);
    Write("sounds.json", kSounds);
    Write("music.json", kMusic);
  }
  void TearDown() override {
    // The content root is shared by the whole process and one test points it at this folder, so it
    // is changed before the folder goes away.
    AssetDatabase::SetContentRoot("");
    std::error_code ec;
    // The error_code overload reports trouble instead of throwing, so a failed cleanup does not
    // fail the test.
    std::filesystem::remove_all(dir, ec);
  }
  void Write(const std::string& file, const std::string& text) {
    // The stream is a temporary that closes at the end of this statement, so the text has been
    // flushed before the next Load reads the file. Truncating makes each write a full replacement.
    std::ofstream(dir / file, std::ios::binary | std::ios::trunc) << text;
  }
  std::string Path(const std::string& file) const { return (dir / file).string(); }

  std::filesystem::path dir;
};

TEST_F(SoundFixtureFiles, LoadsAFolderGivenByPath) {
  SoundLibrary lib(dir.string());
  std::string error;
  ASSERT_TRUE(lib.Load(&error)) << error;
  ASSERT_EQ(lib.effects().size(), 1u);
  const Sounds& tag = lib.effects()[0];
  EXPECT_EQ(tag.name, "tag");
  EXPECT_FLOAT_EQ(tag.volume, 0.7f);
  EXPECT_FLOAT_EQ(tag.pitch, 1.0f);
  ASSERT_TRUE(tag.clip);
  // Two layers of 0.05 s and 0.1 s + the default 0.05 s release, one after the other.
  EXPECT_EQ(tag.clip->frames(), std::llround(0.2 * 44100));

  ASSERT_EQ(lib.music().size(), 1u);
  const BackgroundSound& fight = lib.music()[0];
  EXPECT_EQ(fight.soundID, 7);
  EXPECT_EQ(fight.soundName, "Fight");
  EXPECT_FLOAT_EQ(fight.volume, 0.5f);
  EXPECT_FLOAT_EQ(fight.pitch, 1.0f);
  EXPECT_TRUE(fight.loopable);
  ASSERT_TRUE(fight.soundClip);
  EXPECT_EQ(fight.soundClip->name(), "Fight");
  // One bar with the default 4 beats at 150 bpm lasts 1.6 s, or 70560 frames, however few steps
  // the patterns have.
  EXPECT_EQ(fight.soundClip->frames(), std::llround(4 * 60.0 / 150 * 44100));
}

// Every field set away from its default: the clip must be sample for sample what the
// synth makes of the same recipe and song written in code.
TEST_F(SoundFixtureFiles, MapsEveryFieldOntoTheSynth) {
  // The two files use different sample rates, 22050 here and 16000 for the music, which shows that
  // each list is rendered at the rate of its own file.
  Write("sounds.json", R"({"sampleRate": 22050, "sounds": [{"name": "zap", "recipe": {
    "volume": 0.7, "normalize": false, "layers": [
      {"wave": "square", "duty": 0.3, "frequency": 500, "endFrequency": 700, "vibratoDepth": 0.5, "vibratoRate": 7,
       "attack": 0.01, "decay": 0.02, "sustain": 0.4, "release": 0.03, "duration": 0.1, "lowPass": 3000,
       "endLowPass": 1000, "volume": 0.8, "start": 0.01, "follows": false, "seed": 5},
      {"wave": "noise", "frequency": 3000, "duration": 0.05, "start": 0.02, "follows": true, "seed": 9}]}}]})");
  Write("music.json", R"({"sampleRate": 16000, "music": [{"soundName": "March", "song": {
    "bpm": 140, "stepsPerBeat": 2, "beatsPerBar": 3, "bars": 2, "volume": 0.8, "tracks": [
      {"wave": "square", "duty": 0.3, "notes": ["A4 - C5", "x . E5"], "frequency": 220, "transpose": 2,
       "noteSlide": -3, "volume": 0.6, "attack": 0.01, "decay": 0.03, "sustain": 0.5, "release": 0.05,
       "vibratoDepth": 0.2, "vibratoRate": 5, "lowPass": 4000, "seed": 3},
      {"wave": "noise", "notes": "x x .", "frequency": 0, "seed": 4}]}}]})");
  SoundLibrary lib(dir.string());
  std::string error;
  ASSERT_TRUE(lib.Load(&error)) << error;
  ASSERT_EQ(lib.effects().size(), 1u);
  ASSERT_EQ(lib.music().size(), 1u);

  SynthRecipe recipe;
  recipe.name = "zap";
  recipe.volume = 0.7f;
  recipe.normalize = false;
  SynthLayer a;
  a.wave = SynthWave::Square;
  a.duty = 0.3f;
  a.frequency = 500;
  a.endFrequency = 700;
  a.vibratoDepth = 0.5f;
  a.vibratoRate = 7;
  a.attack = 0.01f;
  a.decay = 0.02f;
  a.sustain = 0.4f;
  a.release = 0.03f;
  a.duration = 0.1f;
  a.lowPass = 3000;
  a.endLowPass = 1000;
  a.volume = 0.8f;
  a.start = 0.01f;
  a.seed = 5;
  SynthLayer b;
  b.wave = SynthWave::Noise;
  b.frequency = 3000;
  b.duration = 0.05f;
  b.start = 0.02f;
  b.follows = true;
  b.seed = 9;
  recipe.layers = {a, b};
  std::shared_ptr<AudioClip> zap = Synth::Render(recipe, 22050);
  ASSERT_TRUE(zap && lib.effects()[0].clip);
  EXPECT_EQ(lib.effects()[0].clip->sampleRate(), 22050);
  // The samples are compared exactly, so a key that is dropped, swapped with another or converted
  // differently can show up as a mismatch. A new field in the recipe or song needs a value both in
  // the JSON and in the code here to stay covered.
  EXPECT_EQ(lib.effects()[0].clip->samples(), zap->samples());

  SynthSong song;
  song.name = "March";
  song.bpm = 140;
  song.stepsPerBeat = 2;
  song.beatsPerBar = 3;
  song.bars = 2;
  song.volume = 0.8f;
  SynthTrack lead;
  lead.wave = SynthWave::Square;
  lead.duty = 0.3f;
  // The array of strings in the JSON must act like one pattern joined with spaces. A string need
  // not fill a musical bar: 2 steps per beat and 3 beats per bar make 6 steps, which here are
  // split into two strings of three.
  lead.notes = "A4 - C5 x . E5";
  lead.frequency = 220;
  lead.transpose = 2;
  lead.noteSlide = -3;
  lead.volume = 0.6f;
  lead.attack = 0.01f;
  lead.decay = 0.03f;
  lead.sustain = 0.5f;
  lead.release = 0.05f;
  lead.vibratoDepth = 0.2f;
  lead.vibratoRate = 5;
  lead.lowPass = 4000;
  lead.seed = 3;
  SynthTrack drum;
  drum.wave = SynthWave::Noise;
  drum.notes = "x x .";
  drum.frequency = 0;
  drum.seed = 4;
  song.tracks = {lead, drum};
  std::shared_ptr<AudioClip> march = Synth::Render(song, 16000);
  ASSERT_TRUE(march && lib.music()[0].soundClip);
  EXPECT_EQ(lib.music()[0].soundClip->sampleRate(), 16000);
  EXPECT_EQ(lib.music()[0].soundClip->samples(), march->samples());
}

TEST_F(SoundFixtureFiles, DefaultFolderIsTheContentRootsAudioFolder) {
  std::filesystem::create_directories(dir / "audio");
  // The files are moved, not copied, so a library that looked in the root itself instead of its
  // audio folder would find nothing and fail.
  std::filesystem::rename(dir / "sounds.json", dir / "audio" / "sounds.json");
  std::filesystem::rename(dir / "music.json", dir / "audio" / "music.json");
  AssetDatabase::SetContentRoot(dir.string());
  SoundLibrary lib;
  std::string error;
  ASSERT_TRUE(lib.Load(&error)) << error;
  ASSERT_EQ(lib.effects().size(), 1u);
  EXPECT_EQ(lib.effects()[0].name, "tag");
}

TEST_F(SoundFixtureFiles, AnEditedRecipeRendersAgainUnderTheSameName) {
  SoundLibrary lib(dir.string());
  ASSERT_TRUE(lib.Load(nullptr));
  // Keeping this pointer holds the old clip alive, so a different address after the edit can only
  // mean another clip. The reload in between, with the file unchanged, must give this same one
  // back.
  const std::shared_ptr<AudioClip> before = lib.effects()[0].clip;
  ASSERT_TRUE(lib.Load(nullptr));
  EXPECT_EQ(lib.effects()[0].clip, before);

  Write("sounds.json", R"({"sounds": [{"name": "tag", "recipe": {"layers": [
      {"wave": "square", "frequency": 988, "duration": 0.4}]}}]})");
  ASSERT_TRUE(lib.Load(nullptr));
  ASSERT_TRUE(lib.effects()[0].clip);
  EXPECT_NE(lib.effects()[0].clip, before);
  // 0.4 s plus the default 0.05 s release is 0.45 s, or 19845 frames; the old recipe would give
  // 8820.
  EXPECT_EQ(lib.effects()[0].clip->frames(), std::llround(0.45 * 44100));
  // The sample rate is part of what was rendered too.
  Write("sounds.json", R"({"sampleRate": 22050, "sounds": [{"name": "tag", "recipe": {"layers": [
      {"wave": "square", "frequency": 988, "duration": 0.4}]}}]})");
  ASSERT_TRUE(lib.Load(nullptr));
  EXPECT_EQ(lib.effects()[0].clip->sampleRate(), 22050);
}

TEST_F(SoundFixtureFiles, BadContentFailsNamingFileAndJsonPath) {
  struct Case {
    const char* what;
    const char* file;  // the file replaced; the other stays valid
    std::string text;
    std::string problem;  // after "<file>: "
  };
  // The loader's message lists the accepted keys in this order, so adding, renaming or reordering
  // a layer field there means changing this text as well.
  const std::string layerKeys =
      "wave, duty, frequency, endFrequency, vibratoDepth, vibratoRate, attack, decay, sustain, release, duration, "
      "lowPass, endLowPass, volume, start, follows, seed";
  // Array indices in a path count from 0, while steps count from 1 and start again in each string
  // of a pattern. In the second case the bars hold "A2 - . ." and "E2 Q4 . .", so Q4 is the sixth
  // step overall but is reported as notes[1], step 2. A pattern given as one string has no index
  // after notes. Problems found by the synth, such as a sustain of 2, must carry the same kind of
  // path as those found while reading the JSON.
  const Case cases[] = {
      {"bad note in a one-string pattern", "music.json",
       R"({"music": [{"soundName": "Fight", "song": {"bpm": 150, "tracks": [{"wave": "square", "notes": "A4 C5 H5 A5"}]}}]})",
       "$.music[0].song.tracks[0].notes: step 3: 'H5' is not a note"},
      {"bad note in the second bar of a pattern", "music.json",
       R"({"music": [{"soundName": "Fight", "song": {"bpm": 150, "tracks": [
           {"wave": "square", "notes": "A4"}, {"wave": "triangle", "notes": ["A2 - . .", "E2 Q4 . ."]}]}}]})",
       "$.music[0].song.tracks[1].notes[1]: step 2: 'Q4' is not a note"},
      {"bad note closing a bar", "music.json",
       R"({"music": [{"soundName": "Fight", "song": {"bpm": 150, "tracks": [
           {"wave": "triangle", "notes": ["A2 - . H2", "E2 - . ."]}]}}]})",
       "$.music[0].song.tracks[0].notes[0]: step 4: 'H2' is not a note"},
      {"pattern of the wrong type", "music.json",
       R"({"music": [{"soundName": "Fight", "song": {"bpm": 150, "tracks": [{"wave": "square", "notes": 5}]}}]})",
       "$.music[0].song.tracks[0].notes: expected a string or an array of strings, found number"},
      {"bar of the wrong type", "music.json",
       R"({"music": [{"soundName": "Fight", "song": {"bpm": 150, "tracks": [{"wave": "square", "notes": ["A4", 3]}]}}]})",
       "$.music[0].song.tracks[0].notes[1]: expected a string, found number"},
      {"volume as text", "sounds.json",
       R"({"sounds": [{"name": "tag", "volume": "loud", "recipe": {"layers": [{"frequency": 440}]}}]})",
       "$.sounds[0].volume: expected a number, found string"},
      {"unknown wave", "sounds.json", R"({"sounds": [{"name": "tag", "recipe": {"layers": [{"wave": "sqare"}]}}]})",
       "$.sounds[0].recipe.layers[0].wave: unknown value \"sqare\" (expected one of: sine, square, triangle, saw, "
       "noise)"},
      {"misspelt field", "sounds.json",
       R"({"sounds": [{"name": "tag", "recipe": {"layers": [{"frequency": 440, "endFreqency": 880}]}}]})",
       "$.sounds[0].recipe.layers[0].endFreqency: unknown key (expected one of: " + layerKeys + ")"},
      {"missing recipe", "sounds.json", R"({"sounds": [{"name": "tag"}]})", "$.sounds[0].recipe: missing required key"},
      {"sustain out of range, caught by the synth", "sounds.json",
       R"({"sounds": [{"name": "tag", "recipe": {"layers": [{"frequency": 440}, {"frequency": 440, "sustain": 2}]}}]})",
       "$.sounds[0].recipe.layers[1]: sustain must be in [0, 1]"},
      {"no layers", "sounds.json", R"({"sounds": [{"name": "tag", "recipe": {"layers": []}}]})",
       "$.sounds[0].recipe: has no layers"},
      {"zero tempo", "music.json",
       R"({"music": [{"soundName": "Fight", "song": {"bpm": 0, "tracks": [{"notes": "A4"}]}}]})",
       "$.music[0].song: bpm must be above 0"},
      {"track problem the synth finds", "music.json",
       R"({"music": [{"soundName": "Fight", "song": {"tracks": [{"notes": "A4"}, {"notes": "x . x ."}]}}]})",
       "$.music[0].song.tracks[1]: 'x' hits on a tone need a frequency above 0"},
      {"bars as a fraction", "music.json",
       R"({"music": [{"soundName": "Fight", "song": {"bars": 1.5, "tracks": [{"notes": "A4"}]}}]})",
       "$.music[0].song.bars: expected an integer, found 1.5"},
      {"duplicate effect name", "sounds.json",
       R"({"sounds": [{"name": "tag", "recipe": {"layers": [{}]}}, {"name": "tag", "recipe": {"layers": [{}]}}]})",
       "$.sounds[1].name: duplicate name \"tag\" (first at $.sounds[0])"},
      {"empty track name", "music.json", R"({"music": [{"soundName": "", "song": {"tracks": [{"notes": "A4"}]}}]})",
       "$.music[0].soundName: must not be empty"},
      {"zero pitch", "sounds.json", R"({"sounds": [{"name": "tag", "pitch": 0, "recipe": {"layers": [{}]}}]})",
       "$.sounds[0].pitch: must be above 0"},
      {"negative seed", "sounds.json",
       R"({"sounds": [{"name": "tag", "recipe": {"layers": [{"wave": "noise", "seed": -1}]}}]})",
       "$.sounds[0].recipe.layers[0].seed: must be >= 0"},
      {"loopable as a number", "music.json",
       R"({"music": [{"soundName": "Win", "loopable": 0, "song": {"tracks": [{"notes": "A4"}]}}]})",
       "$.music[0].loopable: expected a bool, found number"},
      {"entry that is not an object", "sounds.json", R"({"sounds": [3]})",
       "$.sounds[0]: expected an object, found number"},
      {"sample rate out of range", "sounds.json", R"({"sampleRate": 100, "sounds": []})",
       "$.sampleRate: must be in 8000..192000"},
      {"stray key where the list belongs", "music.json", R"({"tracks": []})",
       "$.tracks: unknown key (expected one of: sampleRate, music)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both files are restored on each pass, because the previous case left one of them broken;
    // then just the file under test is replaced.
    Write("sounds.json", kSounds);
    Write("music.json", kMusic);
    Write(c.file, c.text);
    SoundLibrary lib(dir.string());
    std::string error;
    EXPECT_FALSE(lib.Load(&error));
    // The whole message is compared, so a change of wording in the loader or the synth has to be
    // made here too.
    EXPECT_EQ(error, Path(c.file) + ": " + c.problem);
    // In the music cases sounds.json is valid, so empty effects show that a failure in one file
    // leaves no half-filled library.
    EXPECT_TRUE(lib.effects().empty());
    EXPECT_TRUE(lib.music().empty());
  }
}

TEST_F(SoundFixtureFiles, UnreadableFilesFailWithTheirPath) {
  SoundLibrary lib(dir.string());
  std::string error;

  Write("sounds.json", "{\"sounds\": [");
  EXPECT_FALSE(lib.Load(&error));
  // Only the beginning is fixed, since the position and the parser's own text follow it.
  EXPECT_EQ(error.rfind(Path("sounds.json") + ": invalid JSON at ", 0), 0u) << error;

  // The sounds must be valid again, so that the missing music file is the one thing left to
  // report. The same error string is used twice, which also shows that a new failure replaces the
  // old text.
  Write("sounds.json", kSounds);
  std::filesystem::remove(dir / "music.json");
  EXPECT_FALSE(lib.Load(&error));
  EXPECT_EQ(error, Path("music.json") + ": file not found");
}

TEST_F(SoundFixtureFiles, AFailedLoadDropsWhatAnEarlierLoadGave) {
  SoundLibrary lib(dir.string());
  // A good load has to come first, as otherwise the empty lists at the end would prove nothing.
  // Passing null for the error is accepted on success and on failure alike.
  ASSERT_TRUE(lib.Load(nullptr));
  ASSERT_EQ(lib.effects().size(), 1u);
  Write("sounds.json", R"({"sounds": [{"name": "tag", "recipe": {"layers": [{"wave": "bell"}]}}]})");
  EXPECT_FALSE(lib.Load(nullptr));
  EXPECT_TRUE(lib.effects().empty());
  EXPECT_TRUE(lib.music().empty());
}

// The managers play the library's clips, and the audio trace shows the game's names.
class SoundLibraryInManagers : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    prefsDir = std::filesystem::temp_directory_path() / ("flagline_sound_prefs_" + std::to_string(::getpid()));
    // The folder name holds only the process id, so the tests of this fixture reuse it one after
    // another. Wiping it first gives each test empty preferences.
    std::filesystem::remove_all(prefsDir);
    ASSERT_TRUE(PlayerPrefs::Open(prefsDir.string()));
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the engine is torn down while the preferences are still open, then
    // they are closed, and only then is their folder deleted.
    EngineFixture::TearDown();
    PlayerPrefs::Close();
    std::error_code ec;
    std::filesystem::remove_all(prefsDir, ec);
  }
  std::filesystem::path prefsDir;
};

TEST_F(SoundLibraryInManagers, ManagersPlayLibraryClipsByTheGamesNames) {
  SoundLibrary lib = LoadShipped();
  GameObject* holder = GameObject::Create("Sounds");
  holder->SetActive(false);
  auto* effects = holder->AddComponent<SoundManager>();
  auto* music = holder->AddComponent<BackgroundSoundManager>();
  // The lists are filled while the holder is inactive, so both managers already have their sounds
  // when SetActive(true) wakes them.
  effects->sounds = lib.effects();
  music->backgroundSounds = lib.music();
  holder->SetActive(true);
  Step();

  SilentBackend* trace = AudioSystem::Get().silent();
  // Null would mean that another backend is active; the play records read below come from the
  // silent one.
  ASSERT_NE(trace, nullptr);
  effects->Play("ExplosionNuke");
  music->PlayBackgroundMusic("Fight");
  Step();
  const PlayRecord* boom = trace->LastPlay("ExplosionNuke");
  ASSERT_NE(boom, nullptr);
  EXPECT_FLOAT_EQ(boom->volume, FindEffect(lib, "ExplosionNuke")->volume);
  const PlayRecord* fight = trace->LastPlay("Fight");
  ASSERT_NE(fight, nullptr);
  EXPECT_TRUE(fight->loop);

  // Starting a second track must replace the first, so Fight is checked as stopped below. Win is a
  // fanfare, and its loopable value of false has to reach the play record.
  music->PlayBackgroundMusic("Win");
  Step();
  const PlayRecord* win = trace->LastPlay("Win");
  ASSERT_NE(win, nullptr);
  EXPECT_FALSE(win->loop);
  EXPECT_FALSE(trace->IsPlaying("Fight"));
  ASSERT_NE(FindTrack(lib, "Win"), nullptr);
}


// A headless run only counts its sounds: the library leaves every clip unmade, and a
// voice still lasts exactly its clip. With a sound device the clips are made at load,
// so nothing stalls on first play.
TEST_F(SoundLibraryInManagers, ASilentRunLeavesClipsUnmadeAndADeviceGetsThemMadeAtLoad) {
  // Earlier tests may have left finished clips in the cache, and those would come back ready and
  // fail the checks below.
  SoundLibrary::ClearCache();
  ASSERT_FALSE(AudioSystem::MixesClips());
  SoundLibrary lib = LoadShipped();
  for (const Sounds& e : lib.effects()) EXPECT_FALSE(e.clip->ready()) << e.name;
  for (const BackgroundSound& m : lib.music()) EXPECT_FALSE(m.soundClip->ready()) << m.soundName;

  const BackgroundSound* win = FindTrack(lib, "Win");
  ASSERT_NE(win, nullptr);
  auto* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
  source->SetPlayOnAwake(false);
  source->SetClip(win->soundClip);
  source->Play();
  Step();
  // The voice is given its length while the clip is still unmade, so the length has to be known
  // without rendering any samples.
  SilentVoice voice{};
  ASSERT_TRUE(AudioSystem::Get().silent()->FindVoice("Win", voice));
  EXPECT_DOUBLE_EQ(voice.length, win->soundClip->length());
  EXPECT_GT(voice.length, 0.5);
  EXPECT_FALSE(win->soundClip->ready()) << "the silent backend never reads samples";

  // The silent half of the test has already run by now, so a machine without a sound device skips
  // only the rest.
  if (!AudioSystem::Get().ForceBackend(AudioBackendKind::OpenAL)) GTEST_SKIP() << "no OpenAL device here";
  EXPECT_TRUE(AudioSystem::MixesClips());
  // Without this the load could hand back the unmade clips cached by the silent half, and nothing
  // would show that a load with a device makes its own.
  SoundLibrary::ClearCache();
  SoundLibrary heard = LoadShipped();
  for (const Sounds& e : heard.effects()) EXPECT_TRUE(e.clip->ready()) << e.name;
  for (const BackgroundSound& m : heard.music()) EXPECT_TRUE(m.soundClip->ready()) << m.soundName;
  // The clip from the silent half is still unmade here, so reading its samples makes them on
  // demand. They must equal those made at load, whichever way a clip came to be rendered.
  EXPECT_EQ(FindTrack(heard, "Win")->soundClip->samples(), win->soundClip->samples());
  // The audio system outlives this test, so the silent backend is put back for whatever runs next.
  AudioSystem::Get().ForceBackend(AudioBackendKind::Silent);
}

}  // namespace
}  // namespace fl
