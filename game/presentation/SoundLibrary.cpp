#include "game/presentation/SoundLibrary.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Synth.h"
#include "engine/core/Assets.h"

namespace fl {

namespace {

constexpr int kDefaultSampleRate = 44100;
constexpr int kMinSampleRate = 8000;
constexpr int kMaxSampleRate = 192000;
// Render threads including the calling one; more gains little for a few dozen clips.
constexpr size_t kMaxRenderThreads = 4;

// A rendered clip and the exact recipe text it came from.
struct CachedClip {
  std::string source;
  std::shared_ptr<AudioClip> clip;
};

// Keyed by "sound/<name>" or "music/<name>"; lives for the process (clips hold no
// engine state, backends key their own caches on the clip's serial).
std::unordered_map<std::string, CachedClip>& Cache() {
  static std::unordered_map<std::string, CachedClip> cache;
  return cache;
}

// The clip rendered for `key` from exactly `source`; nullptr when there is none.
std::shared_ptr<AudioClip> Cached(const std::string& key, const std::string& source) {
  auto it = Cache().find(key);
  return it != Cache().end() && it->second.source == source ? it->second.clip : nullptr;
}

void Remember(const std::string& key, const std::string& source, const std::shared_ptr<AudioClip>& clip) {
  if (clip) Cache()[key] = CachedClip{source, clip};
}

const std::vector<std::string_view>& WaveNames() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> n;
    for (SynthWave w : {SynthWave::Sine, SynthWave::Square, SynthWave::Triangle, SynthWave::Saw, SynthWave::Noise})
      n.emplace_back(Synth::WaveName(w));
    return n;
  }();
  return names;
}

SynthWave ReadWave(AssetReader& r, SynthWave fallback) {
  SynthWave wave = fallback;
  const int index = r.Enum("wave", WaveNames(), -1);
  if (index >= 0) Synth::ParseWave(WaveNames()[static_cast<size_t>(index)], wave);
  return wave;
}

uint32_t ReadSeed(AssetReader& r, uint32_t fallback) {
  const int seed = r.Int("seed", static_cast<int>(fallback));
  if (seed < 0) {
    r.Fail("seed", "must be >= 0");
    return fallback;
  }
  return static_cast<uint32_t>(seed);
}

// A typo in a field name would otherwise fall back to the default without a word.
void RejectUnknownKeys(AssetReader& r, std::initializer_list<std::string_view> known) {
  if (!r.value().isObject()) return;
  for (const std::string& key : r.value().keys()) {
    if (std::find(known.begin(), known.end(), key) != known.end()) continue;
    std::string problem = "unknown key (expected one of: ";
    bool first = true;
    for (std::string_view k : known) {
      if (!first) problem += ", ";
      problem += k;
      first = false;
    }
    r.Fail(key, problem + ")");
  }
}

size_t CountTokens(std::string_view text) {
  size_t n = 0;
  bool inToken = false;
  for (char c : text) {
    const bool space = std::isspace(static_cast<unsigned char>(c)) != 0;
    if (!space && !inToken) ++n;
    inToken = !space;
  }
  return n;
}

// Reads "<word> <number>: " at the front of `text`; `number` is the 1-based value.
bool TakeNumbered(std::string_view text, std::string_view word, size_t& number, std::string_view& rest) {
  if (text.substr(0, word.size()) != word || text.size() <= word.size() || text[word.size()] != ' ') return false;
  const char* first = text.data() + word.size() + 1;
  const char* last = text.data() + text.size();
  auto [end, ec] = std::from_chars(first, last, number);
  if (ec != std::errc() || number == 0 || last - end < 2 || end[0] != ':' || end[1] != ' ') return false;
  rest = std::string_view(end + 2, static_cast<size_t>(last - end - 2));
  return true;
}

SynthLayer ReadLayer(AssetReader& r) {
  RejectUnknownKeys(
      r, {"wave", "duty", "frequency", "endFrequency", "vibratoDepth", "vibratoRate", "attack", "decay", "sustain",
          "release", "duration", "lowPass", "endLowPass", "volume", "start", "follows", "seed"});
  const SynthLayer d;
  SynthLayer l;
  l.wave = ReadWave(r, d.wave);
  l.duty = r.Float("duty", d.duty);
  l.frequency = r.Float("frequency", d.frequency);
  l.endFrequency = r.Float("endFrequency", d.endFrequency);
  l.vibratoDepth = r.Float("vibratoDepth", d.vibratoDepth);
  l.vibratoRate = r.Float("vibratoRate", d.vibratoRate);
  l.attack = r.Float("attack", d.attack, 0, Synth::kMaxEnvelopeSeconds);
  l.decay = r.Float("decay", d.decay, 0, Synth::kMaxEnvelopeSeconds);
  l.sustain = r.Float("sustain", d.sustain);
  l.release = r.Float("release", d.release, 0, Synth::kMaxEnvelopeSeconds);
  l.duration = r.Float("duration", d.duration);
  l.lowPass = r.Float("lowPass", d.lowPass);
  l.endLowPass = r.Float("endLowPass", d.endLowPass);
  l.volume = r.Float("volume", d.volume);
  l.start = r.Float("start", d.start);
  l.follows = r.Bool("follows", d.follows);
  l.seed = ReadSeed(r, d.seed);
  return l;
}

// A track as read, with where its pattern came from so a bad step can be pointed at.
struct ReadTrackResult {
  SynthTrack track;
  // When "notes" is an array of strings (one a bar, say): each element's reader and
  // step count. Empty when "notes" is one string.
  std::vector<AssetReader> noteParts;
  std::vector<size_t> stepsPerPart;
};

ReadTrackResult ReadTrack(AssetReader& r) {
  RejectUnknownKeys(r, {"wave", "duty", "notes", "frequency", "transpose", "noteSlide", "volume", "attack", "decay",
                        "sustain", "release", "vibratoDepth", "vibratoRate", "lowPass", "seed"});
  const SynthTrack d;
  ReadTrackResult out;
  SynthTrack& t = out.track;
  t.wave = ReadWave(r, d.wave);
  t.duty = r.Float("duty", d.duty);
  if (r.value().isObject()) {
    const JsonValue notes = r.value()["notes"];
    if (!r.Has("notes")) {
      r.Fail("notes", "missing required key");
    } else if (notes.isString()) {
      t.notes = notes.AsString();
    } else if (notes.isArray()) {
      out.noteParts = r.Array("notes");
      for (AssetReader& part : out.noteParts) {
        if (!part.value().isString()) {
          part.Fail(std::string("expected a string, found ") + part.value().typeName());
          out.stepsPerPart.push_back(0);
          continue;
        }
        const std::string text = part.value().AsString();
        if (!t.notes.empty()) t.notes += ' ';
        t.notes += text;
        out.stepsPerPart.push_back(CountTokens(text));
      }
    } else {
      r.Fail("notes", std::string("expected a string or an array of strings, found ") + notes.typeName());
    }
  }
  t.frequency = r.Float("frequency", d.frequency);
  t.transpose = r.Int("transpose", d.transpose);
  t.noteSlide = r.Float("noteSlide", d.noteSlide);
  t.volume = r.Float("volume", d.volume);
  t.attack = r.Float("attack", d.attack, 0, Synth::kMaxEnvelopeSeconds);
  t.decay = r.Float("decay", d.decay, 0, Synth::kMaxEnvelopeSeconds);
  t.sustain = r.Float("sustain", d.sustain);
  t.release = r.Float("release", d.release, 0, Synth::kMaxEnvelopeSeconds);
  t.vibratoDepth = r.Float("vibratoDepth", d.vibratoDepth);
  t.vibratoRate = r.Float("vibratoRate", d.vibratoRate);
  t.lowPass = r.Float("lowPass", d.lowPass);
  t.seed = ReadSeed(r, d.seed);
  return out;
}

// Puts a synth problem ("layer 2: ...", "track 1: step 5: ...", or one about the
// whole thing) at the JSON path it is about.
void ReportRecipeProblem(AssetReader& recipe, std::vector<AssetReader>& layers, const std::string& problem) {
  size_t number = 0;
  std::string_view rest;
  if (TakeNumbered(problem, "layer", number, rest) && number <= layers.size()) {
    layers[number - 1].Fail(rest);
    return;
  }
  recipe.Fail(problem);
}

void ReportSongProblem(AssetReader& song, std::vector<AssetReader>& tracks, std::vector<ReadTrackResult>& read,
                       const std::string& problem) {
  size_t number = 0;
  std::string_view rest;
  if (!TakeNumbered(problem, "track", number, rest) || number > tracks.size()) {
    song.Fail(problem);
    return;
  }
  AssetReader& track = tracks[number - 1];
  ReadTrackResult& source = read[number - 1];
  size_t step = 0;
  std::string_view what;
  if (!TakeNumbered(rest, "step", step, what)) {
    track.Fail(rest);
    return;
  }
  if (source.noteParts.empty()) {
    track.Fail("notes", rest);
    return;
  }
  // The step counts through the joined pattern; name the element and the step within it.
  for (size_t i = 0; i < source.noteParts.size(); ++i) {
    if (step <= source.stepsPerPart[i]) {
      source.noteParts[i].Fail("step " + std::to_string(step) + ": " + std::string(what));
      return;
    }
    step -= source.stepsPerPart[i];
  }
  track.Fail("notes", rest);
}

SynthRecipe ReadRecipe(AssetReader& r, std::string name) {
  RejectUnknownKeys(r, {"layers", "volume", "normalize"});
  const SynthRecipe d;
  SynthRecipe recipe;
  recipe.name = std::move(name);
  std::vector<AssetReader> layers = r.Array("layers");
  for (AssetReader& l : layers) recipe.layers.push_back(ReadLayer(l));
  recipe.volume = r.Float("volume", d.volume);
  recipe.normalize = r.Bool("normalize", d.normalize);
  if (!r.ok()) return recipe;
  if (std::string problem = Synth::Validate(recipe); !problem.empty()) ReportRecipeProblem(r, layers, problem);
  return recipe;
}

SynthSong ReadSong(AssetReader& r, std::string name) {
  RejectUnknownKeys(r, {"bpm", "stepsPerBeat", "beatsPerBar", "bars", "volume", "tracks"});
  const SynthSong d;
  SynthSong song;
  song.name = std::move(name);
  song.bpm = r.Float("bpm", d.bpm);
  song.stepsPerBeat = r.Int("stepsPerBeat", d.stepsPerBeat, 1, Synth::kMaxStepsPerBeat);
  song.beatsPerBar = r.Int("beatsPerBar", d.beatsPerBar, 1, Synth::kMaxBeatsPerBar);
  song.bars = r.Int("bars", d.bars, 0, Synth::kMaxBars);
  song.volume = r.Float("volume", d.volume);
  std::vector<AssetReader> tracks = r.Array("tracks");
  std::vector<ReadTrackResult> read;
  read.reserve(tracks.size());
  for (AssetReader& t : tracks) {
    read.push_back(ReadTrack(t));
    song.tracks.push_back(read.back().track);
  }
  if (!r.ok()) return song;
  if (std::string problem = Synth::Validate(song); !problem.empty()) ReportSongProblem(r, tracks, read, problem);
  return song;
}

// Volume and pitch of an entry as its audio source will take them.
void ReadLevel(AssetReader& r, float& volume, float& pitch) {
  volume = r.Float("volume", 1.0f);
  if (!(volume >= 0 && volume <= 1)) r.Fail("volume", "must be in [0, 1]");
  pitch = r.Float("pitch", 1.0f);
  if (!(pitch > 0)) r.Fail("pitch", "must be above 0");
}

// A name that is present, not empty and not used by an earlier entry of the file.
std::string ReadName(AssetReader& r, std::string_view key,
                     std::unordered_map<std::string, std::string>& seen /* name -> path */) {
  if (!r.value().isObject()) {
    r.Fail(std::string("expected an object, found ") + r.value().typeName());
    return {};
  }
  std::string name = r.String(key);
  if (!r.Has(key) || !r.value()[key].isString()) return name;
  if (name.empty()) {
    r.Fail(key, "must not be empty");
  } else if (auto [it, fresh] = seen.emplace(name, r.path()); !fresh) {
    r.Fail(key, "duplicate name \"" + name + "\" (first at " + it->second + ")");
  }
  return name;
}

int ReadSampleRate(AssetReader& root) {
  const int rate = root.Int("sampleRate", kDefaultSampleRate);
  if (rate < kMinSampleRate || rate > kMaxSampleRate) {
    root.Fail("sampleRate", "must be in " + std::to_string(kMinSampleRate) + ".." + std::to_string(kMaxSampleRate));
    return kDefaultSampleRate;
  }
  return rate;
}

// One deferred clip to render and what it costs.
struct RenderJob {
  const AudioClip* clip = nullptr;
  double cost = 0;  // voice-seconds, for handing out the longest renders first
};

// Renders every job's clip. Clips are independent and the synth keeps no shared state, so a
// few worker threads give exactly what one would, in a fraction of the time (the
// music loops dominate and run side by side).
void RenderAll(std::vector<RenderJob>& jobs) {
  std::sort(jobs.begin(), jobs.end(), [](const RenderJob& a, const RenderJob& b) { return a.cost > b.cost; });
  std::atomic<size_t> next{0};
  auto work = [&jobs, &next] {
    for (size_t i = next.fetch_add(1); i < jobs.size(); i = next.fetch_add(1)) {
      jobs[i].clip->samples();
    }
  };
  const size_t cores = std::max(1u, std::thread::hardware_concurrency());
  const size_t helpers = std::min({cores, jobs.size(), kMaxRenderThreads}) - (jobs.empty() ? 0 : 1);
  std::vector<std::thread> threads;
  threads.reserve(helpers);
  for (size_t i = 0; i < helpers; ++i) {
    // Without a spare thread the calling one simply renders the rest.
    try {
      threads.emplace_back(work);
    } catch (const std::system_error&) {
      break;
    }
  }
  work();
  for (std::thread& t : threads) t.join();
}

// What the cache compares: the recipe text as parsed, and the rate it is rendered at.
std::string SourceOf(const AssetReader& recipe, int sampleRate) {
  return std::to_string(sampleRate) + ":" + recipe.value().Dump();
}

}  // namespace

SoundLibrary::SoundLibrary(std::string folder) : folder_(std::move(folder)) {}

void SoundLibrary::ClearCache() { Cache().clear(); }

bool SoundLibrary::Load(std::string* error) {
  AssetErrors errors;
  if (!Read(&errors)) {
    if (error) *error = errors.first();
    effects_.clear();
    music_.clear();
    return false;
  }
  return Render(error);
}

bool SoundLibrary::Read(AssetErrors* errors) {
  effects_.clear();
  music_.clear();
  effectRecipes_.clear();
  musicSongs_.clear();
  effectSources_.clear();
  musicSources_.clear();
  const size_t errorsBefore = errors->messages.size();
  const std::string folder = folder_.empty() ? AssetDatabase::ContentRoot() + "/audio" : folder_;
  const std::string soundsFile = folder + "/sounds.json";
  const std::string musicFile = folder + "/music.json";
  effectRate_ = kDefaultSampleRate;
  musicRate_ = kDefaultSampleRate;

  // Everything is read and checked before anything renders, so a bad file costs nothing.
  const size_t beforeSounds = errors->messages.size();
  if (JsonValue doc = AssetDatabase::ReadFile(soundsFile, errors); errors->messages.size() == beforeSounds) {
    AssetReader root(doc, soundsFile, "$", errors);
    RejectUnknownKeys(root, {"sampleRate", "sounds"});
    effectRate_ = ReadSampleRate(root);
    std::unordered_map<std::string, std::string> seen;
    std::vector<AssetReader> entries = root.Array("sounds");
    if (entries.empty() && root.Has("sounds") && root.value()["sounds"].isArray())
      root.Fail("sounds", "the list is empty: the game plays its effects from here");
    for (AssetReader& e : entries) {
      RejectUnknownKeys(e, {"name", "volume", "pitch", "recipe"});
      Sounds entry;
      entry.name = ReadName(e, "name", seen);
      ReadLevel(e, entry.volume, entry.pitch);
      AssetReader recipe = e.Child("recipe");
      effectRecipes_.push_back(recipe.value().isObject() ? ReadRecipe(recipe, entry.name) : SynthRecipe{});
      effectSources_.push_back(SourceOf(recipe, effectRate_));
      effects_.push_back(std::move(entry));
    }
  }
  const size_t beforeMusic = errors->messages.size();
  if (JsonValue doc = AssetDatabase::ReadFile(musicFile, errors); errors->messages.size() == beforeMusic) {
    AssetReader root(doc, musicFile, "$", errors);
    RejectUnknownKeys(root, {"sampleRate", "music"});
    musicRate_ = ReadSampleRate(root);
    std::unordered_map<std::string, std::string> seen;
    std::vector<AssetReader> entries = root.Array("music");
    if (entries.empty() && root.Has("music") && root.value()["music"].isArray())
      root.Fail("music", "the list is empty: the game plays its music from here");
    for (size_t i = 0; i < entries.size(); ++i) {
      AssetReader& e = entries[i];
      RejectUnknownKeys(e, {"soundID", "soundName", "volume", "pitch", "loopable", "song"});
      BackgroundSound entry;
      entry.soundName = ReadName(e, "soundName", seen);
      entry.soundID = e.Int("soundID", static_cast<int>(i));
      ReadLevel(e, entry.volume, entry.pitch);
      entry.loopable = e.Bool("loopable", true);
      AssetReader song = e.Child("song");
      musicSongs_.push_back(song.value().isObject() ? ReadSong(song, entry.soundName) : SynthSong{});
      musicSources_.push_back(SourceOf(song, musicRate_));
      music_.push_back(std::move(entry));
    }
  }
  read_ = errors->messages.size() == errorsBefore;
  return read_;
}

bool SoundLibrary::Render(std::string* error) {
  if (!read_) {
    if (error) *error = "the sound files have not been read";
    return false;
  }
  read_ = false;
  const std::string folder = folder_.empty() ? AssetDatabase::ContentRoot() + "/audio" : folder_;
  // Cached clips are taken here; the rest are made deferred and join the cache. With
  // a sound device they render now, together; a silent run leaves them unmade, and
  // a clip renders the first time its samples are read.
  std::vector<RenderJob> jobs;
  const bool renderNow = AudioSystem::MixesClips();
  for (size_t i = 0; i < effects_.size(); ++i) {
    Sounds& entry = effects_[i];
    const SynthRecipe& recipe = effectRecipes_[i];
    entry.clip = Cached("sound/" + entry.name, effectSources_[i]);
    if (!entry.clip) entry.clip = Synth::Deferred(recipe, effectRate_);
    if (renderNow && entry.clip && !entry.clip->ready())
      jobs.push_back({entry.clip.get(), Synth::Length(recipe) * recipe.layers.size()});
  }
  for (size_t i = 0; i < music_.size(); ++i) {
    BackgroundSound& entry = music_[i];
    const SynthSong& song = musicSongs_[i];
    entry.soundClip = Cached("music/" + entry.soundName, musicSources_[i]);
    if (!entry.soundClip) entry.soundClip = Synth::Deferred(song, musicRate_);
    if (renderNow && entry.soundClip && !entry.soundClip->ready())
      jobs.push_back({entry.soundClip.get(), Synth::Length(song) * song.tracks.size()});
  }
  RenderAll(jobs);
  for (size_t i = 0; i < effects_.size(); ++i)
    Remember("sound/" + effects_[i].name, effectSources_[i], effects_[i].clip);
  for (size_t i = 0; i < music_.size(); ++i)
    Remember("music/" + music_[i].soundName, musicSources_[i], music_[i].soundClip);
  effectRecipes_.clear();
  musicSongs_.clear();
  effectSources_.clear();
  musicSources_.clear();
  // Read has checked everything, so the synth renders; a null clip would be a synth fault.
  const bool rendered = std::all_of(effects_.begin(), effects_.end(), [](const Sounds& s) { return s.clip; }) &&
                        std::all_of(music_.begin(), music_.end(), [](const BackgroundSound& b) { return b.soundClip; });
  if (!rendered) {
    if (error) *error = folder + ": a sound passed its checks but did not render (see the log)";
    effects_.clear();
    music_.clear();
    return false;
  }
  return true;
}

}  // namespace fl
