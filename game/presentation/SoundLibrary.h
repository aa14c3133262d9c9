#pragma once
// The game's sound effects and music tracks, synthesised from the recipes in
// sounds.json and music.json (content/audio/), ready to fill SoundManager::sounds
// and BackgroundSoundManager::backgroundSounds.
//
// sounds.json: { "sampleRate"?, "sounds": [ { "name", "volume"?, "pitch"?, "recipe" } ] }
// music.json:  { "sampleRate"?, "music": [ { "soundID"?, "soundName", "volume"?, "pitch"?,
//                "loopable"?, "song" } ] }
// "recipe" and "song" carry the fields of SynthRecipe / SynthSong (layers, tracks)
// under the same names; a track's "notes" may also be an array of strings (one a
// bar, say), joined with spaces. Unknown keys are errors, so a typo never passes
// silently as a default. sampleRate defaults to 44100; the music file asks for 32000,
// plenty for chip loops and a third cheaper to render at start-up.
#include <string>
#include <vector>

#include "engine/audio/Synth.h"
#include "game/presentation/BackgroundSoundManager.h"
#include "game/presentation/SoundManager.h"

namespace fl {

struct AssetErrors;

class SoundLibrary {
 public:
  // `folder` holds sounds.json and music.json; empty reads <content root>/audio.
  explicit SoundLibrary(std::string folder = {});

  // Reads and checks both files, then makes every clip (see Render). On failure returns false,
  // leaves both lists empty and sets `error` (when given) to the first problem:
  //   content/audio/music.json: $.music[2].song.tracks[0].notes[1]: step 3: 'H5' is not a note
  // Main thread only.
  bool Load(std::string* error);

  // The two steps of Load. Read checks both files without rendering and adds every
  // problem to `errors` (false when there was any); the lists then hold the entries
  // read, without clips. Render makes the clips once Read has accepted both files
  // (false, with `error` set, otherwise): synthesised at once when a sound device
  // will mix them (AudioSystem::MixesClips), else deferred until their samples are
  // first read, so a headless run pays nothing for sound it never hears.
  bool Read(AssetErrors* errors);
  bool Render(std::string* error);

  // In file order. Clips are named exactly as their entries (the game's sound names),
  // sources are left empty for the managers to create.
  const std::vector<Sounds>& effects() const { return effects_; }
  const std::vector<BackgroundSound>& music() const { return music_; }

  // Rendered clips are kept for the life of the process, keyed by name and by the
  // recipe they came from, so a later load (a fresh engine, a new scene) reuses them
  // and an edited recipe renders again. Clears that cache.
  static void ClearCache();

 private:
  std::string folder_;
  std::vector<Sounds> effects_;
  std::vector<BackgroundSound> music_;
  // What Read accepted, until Render: one recipe or song per entry and the text it came from.
  std::vector<SynthRecipe> effectRecipes_;
  std::vector<SynthSong> musicSongs_;
  std::vector<std::string> effectSources_;
  std::vector<std::string> musicSources_;
  int effectRate_ = 44100;
  int musicRate_ = 44100;
  bool read_ = false;
};

}  // namespace fl
