// Start-up cost of the game's synthesised sounds: reading both audio files and
// rendering every effect and music loop (cold), and a later load that finds every
// clip in the cache (warm).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/audio/AudioClip.h"
#include "game/presentation/SoundLibrary.h"

namespace {

// Seconds of sound the library holds, reported next to the time it took.
double RenderedSeconds(const fl::SoundLibrary& lib) {
  double seconds = 0;
  for (const fl::Sounds& s : lib.effects()) seconds += s.clip->length();
  for (const fl::BackgroundSound& b : lib.music()) seconds += b.soundClip->length();
  return seconds;
}

void BM_SoundLibraryColdLoad(benchmark::State& state) {
  fl::SoundLibrary lib;
  std::string error;
  for (auto _ : state) {
    fl::SoundLibrary::ClearCache();
    if (!lib.Load(&error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    benchmark::DoNotOptimize(lib.music().data());
  }
  state.counters["clips"] = static_cast<double>(lib.effects().size() + lib.music().size());
  state.counters["audio_s"] = RenderedSeconds(lib);
  state.counters["x_realtime"] =
      benchmark::Counter(RenderedSeconds(lib) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SoundLibraryColdLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SoundLibraryWarmLoad(benchmark::State& state) {
  fl::SoundLibrary lib;
  std::string error;
  if (!lib.Load(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    lib.Load(&error);
    benchmark::DoNotOptimize(lib.effects().data());
  }
}
BENCHMARK(BM_SoundLibraryWarmLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
