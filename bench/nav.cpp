// Navigation costs: building the level's mesh, and one crowd step for a growing
// number of agents walking over it.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"

namespace {

using namespace fl;

void Box(Vector3 center, Vector3 size, bool walkable) {
  auto* s = GameObject::Create(walkable ? "ground" : "border")->AddComponent<NavMeshSource>();
  s->transform()->SetPosition(center);
  s->size = size;
  s->walkable = walkable;
}

// The game's level: a 100 x 500 row of five tiles along +z, ground at y = 0,
// low borders around it and between tiles (each with a 10 m gate).
void BuildRowScene() {
  Box({0, -0.5f, 250}, {100, 1, 500}, true);
  Box({-50, 0.15f, 250}, {1, 0.3f, 500}, false);
  Box({50, 0.15f, 250}, {1, 0.3f, 500}, false);
  Box({0, 0.15f, 0}, {100, 0.3f, 1}, false);
  Box({0, 0.15f, 500}, {100, 0.3f, 1}, false);
  for (int i = 1; i < 5; ++i) {
    Box({-27.5f, 0.15f, 100.0f * i}, {45, 0.3f, 1}, false);
    Box({27.5f, 0.15f, 100.0f * i}, {45, 0.3f, 1}, false);
  }
}

std::unique_ptr<Engine> HeadlessEngine() {
  EngineConfig cfg;
  cfg.headless = true;
  cfg.seed = 7;
  return std::make_unique<Engine>(cfg);
}

void BM_BuildRow500x100(benchmark::State& state) {
  auto engine = HeadlessEngine();
  BuildRowScene();
  NavigationWorld& nav = engine->GetModule<NavigationWorld>();
  for (auto _ : state) {
    if (!nav.Build()) state.SkipWithError("build failed");
  }
  state.counters["tiles"] = nav.tileCount();
  state.counters["polygons"] = nav.polygonCount();
}
BENCHMARK(BM_BuildRow500x100)->Unit(benchmark::kMillisecond);

Vector3 RandomPointInFirstTile() { return {Random::Range(-45.0f, 45.0f), 0, Random::Range(5.0f, 95.0f)}; }

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One frame (engine tick) with N agents crossing the first tile; agents that
// arrive get a new destination, so the crowd keeps moving. Every run steps the
// same frames. `per_agent` is the thread's CPU time per agent and frame in the
// median block of kBlockFrames frames, so a burst of load from other programs
// on a shared machine does not move it; the mean is the benchmark's own time.
constexpr int kBlockFrames = 60;
constexpr int kBlocks = 9;
constexpr int kMeasuredFrames = kBlockFrames * kBlocks;

void BM_CrowdFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  auto engine = HeadlessEngine();
  BuildRowScene();
  if (!NavMesh::Build()) {
    state.SkipWithError("build failed");
    return;
  }
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < count; ++i) {
    auto* go = GameObject::Create("unit");
    go->transform()->SetPosition(RandomPointInFirstTile());
    agents.push_back(go->AddComponent<NavMeshAgent>());
    agents.back()->stoppingDistance = 0.2f;
    agents.back()->SetDestination(RandomPointInFirstTile());
  }
  engine->RunFrames(120);  // spread out and get going
  std::vector<double> blocks;
  int frame = 0;
  double blockStart = ThreadSeconds();
  for (auto _ : state) {
    engine->Tick();
    for (NavMeshAgent* a : agents)
      if (a->remainingDistance() <= a->stoppingDistance) a->SetDestination(RandomPointInFirstTile());
    if (++frame % kBlockFrames == 0) {
      const double now = ThreadSeconds();
      blocks.push_back(now - blockStart);
      blockStart = now;
    }
  }
  std::sort(blocks.begin(), blocks.end());
  state.counters["agents"] = count;
  state.counters["per_agent"] =
      blocks.empty() ? 0.0 : blocks[blocks.size() / 2] / (static_cast<double>(kBlockFrames) * count);
}
BENCHMARK(BM_CrowdFrame)
    ->Arg(100)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
