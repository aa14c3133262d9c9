// Audio figures: how fast the synthesiser renders (seconds of sound per wall
// second), and what the module costs per frame with a full voice table.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Synth.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace {

using namespace fl;

SynthSong FightLoop(int bars) {
  SynthSong song;
  song.name = "Fight";
  song.bpm = 150;
  song.bars = bars;
  SynthTrack lead;
  lead.wave = SynthWave::Square;
  lead.duty = 0.25f;
  lead.notes = "A4 C5 E5 - A5 . E5 C5 G4 B4 D5 - G5 . D5 B4";
  lead.vibratoDepth = 0.2f;
  lead.vibratoRate = 6;
  SynthTrack bass;
  bass.wave = SynthWave::Triangle;
  bass.notes = "A2 - - - A2 - - - G2 - - - G2 - - -";
  SynthTrack drums;
  drums.wave = SynthWave::Noise;
  drums.notes = "x . x . x . x x";
  drums.frequency = 7000;
  drums.sustain = 0;
  drums.lowPass = 5000;
  song.tracks = {lead, bass, drums};
  return song;
}

void BM_RenderSong(benchmark::State& state) {
  // Built once outside the loop, so only the rendering is timed.
  const SynthSong song = FightLoop(static_cast<int>(state.range(0)));
  double seconds = 0;
  for (auto _ : state) {
    auto clip = Synth::Render(song);
    benchmark::DoNotOptimize(clip);
    seconds += clip->length();
  }
  // The rate flag divides the summed clip length by the measured time: 20 seconds of sound
  // rendered in 0.1 seconds shows as 200.
  state.counters["audio_s_per_s"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
// Two lengths of the same song show whether the cost per second of sound stays level as the clip
// grows.
BENCHMARK(BM_RenderSong)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_RenderExplosion(benchmark::State& state) {
  SynthRecipe r;
  r.name = "ExplosionNuke";
  SynthLayer boom;
  boom.wave = SynthWave::Noise;
  boom.frequency = 0;
  boom.attack = 0.002f;
  boom.decay = 1.2f;
  boom.sustain = 0;
  boom.duration = 1.2f;
  boom.release = 0.3f;
  boom.lowPass = 6000;
  boom.endLowPass = 120;
  SynthLayer thump;
  thump.wave = SynthWave::Triangle;
  thump.frequency = 120;
  thump.endFrequency = 30;
  thump.duration = 0.4f;
  // The second layer is much shorter than the first, 0.4 against 1.2 seconds, so the two do not
  // span the same stretch of the clip.
  r.layers = {boom, thump};
  double seconds = 0;
  for (auto _ : state) {
    auto clip = Synth::Render(r);
    benchmark::DoNotOptimize(clip);
    seconds += clip->length();
  }
  state.counters["audio_s_per_s"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderExplosion)->Unit(benchmark::kMillisecond);

// One engine frame with `range(0)` sources each playing a looping clip (half of
// them placed in 3D) on the silent backend, plus a one-shot every frame.
void BM_FrameWithVoices(benchmark::State& state) {
  EngineConfig cfg;
  cfg.headless = true;
  // Declared before the clips, so the local clip handles are released before the engine goes down.
  Engine engine(cfg);
  // 22050 samples at 22050 per second make a loop of one second; the 2205 samples of the shot last
  // a tenth of that.
  auto clip = AudioClip::FromFloat("loop", 22050, 1, std::vector<float>(22050, 0.1f));
  auto shot = AudioClip::FromFloat("shot", 22050, 1, std::vector<float>(2205, 0.1f));
  GameObject::Create("Camera")->AddComponent<AudioListener>();
  std::vector<AudioSource*> sources;
  for (int i = 0; i < state.range(0); ++i) {
    auto* s = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    s->SetClip(clip);
    s->SetLoop(true);
    // Odd indices are placed in 3D: 4 of 8 sources, 15 of 31.
    s->SetSpatialBlend(i % 2 ? 1.0f : 0.0f);
    s->transform()->SetPosition({float(i), 0, 5});
    s->Play();
    sources.push_back(s);
  }
  size_t next = 0;
  for (auto _ : state) {
    // Takes the sources in turn, so the one-shots do not pile up on one of them. The modulo needs
    // at least one source, which both arguments below provide.
    sources[next++ % sources.size()]->PlayOneShot(shot, 0.5f);
    engine.Tick();
  }
  // Read once after the last frame, so it is the final count and not an average.
  state.counters["voices"] = AudioSystem::Get().activeVoiceCount();
}
BENCHMARK(BM_FrameWithVoices)->Arg(8)->Arg(31)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Selects OpenAL Soft's silent output, so no sound hardware is needed. It has to be set before
  // an audio device is opened; the final 0 keeps a value already set in the environment.
  setenv("ALSOFT_DRIVERS", "null", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
