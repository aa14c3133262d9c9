// A headless battle of the unit AI: allied soldiers (every fourth a tank) against
// zones of enemy soldiers on a flat field, already fighting. One iteration is one
// 1/60 s frame of the whole engine (AI, navigation, projectiles, physics); the
// counters give the cost per frame and per living unit at each army size.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "content/level/LevelContent.h"
#include "content/units/BattleSandbox.h"
#include "content/units/UnitTemplates.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/DataDirectory.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/level/EnemySpawnManager.h"
#include "game/units/ArmySpawnManager.h"

namespace {

int LivingUnits(const fl::content::BattleSandbox& s) {
  return static_cast<int>(s.army->spawnedArmySoldiers.size() + s.army->spawnedTankSoldiers.size() +
                          s.enemies->spawnedEnemies.size());
}

void BM_Battle(benchmark::State& state) {
  const int allies = static_cast<int>(state.range(0));
  const int enemies = static_cast<int>(state.range(1));
  char tmpl[] = "/tmp/flagline-bench-battle-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  fl::DataDirectory::Set(dir);
  fl::PlayerPrefs::Open(dir);
  fl::Log::SetEchoToStderr(false);
  {
    fl::EngineConfig cfg;
    cfg.headless = true;
    cfg.seed = 3;
    auto engine = std::make_unique<fl::Engine>(cfg);
    fl::content::RegisterLayers();
    std::string error;
    if (!fl::content::RegisterUnitTemplates(&error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    fl::content::BattleSandbox s =
        fl::content::BuildBattleSandbox(fl::GameObject::Create("Battle")->transform(), allies, enemies, 4);
    engine->RunFrames(30);  // zones stand up and place their enemies
    fl::content::StartBattle(s);
    engine->RunFrames(60);  // armies close in; measuring starts with the shooting
    const int unitsAtStart = LivingUnits(s);
    double unitFrames = 0;
    double seconds = 0;
    for (auto _ : state) {
      const auto t0 = std::chrono::steady_clock::now();
      engine->RunFrames(1);
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      unitFrames += LivingUnits(s);
    }
    state.counters["units_start"] = unitsAtStart;
    state.counters["units_end"] = LivingUnits(s);
    state.counters["frame_ms"] = seconds * 1e3 / static_cast<double>(state.iterations());
    state.counters["unit_us"] = unitFrames > 0 ? seconds * 1e6 / unitFrames : 0.0;
    state.counters["kills"] = s.enemies->enemiesKilled;
    state.counters["allies_lost"] = s.army->numberOfAlliesDied;
  }
  fl::PlayerPrefs::Close();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_Battle)
    ->Args({40, 60})
    ->Args({100, 100})
    ->Args({1000, 1000})
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
