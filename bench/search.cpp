// What the headless campaign leans on every frame: scene searches by type, tag and
// name, each timed against a plain walk over every object in the same run
// (`ratio` is indexed / walk), and navigation rebuilds of a level made of
// repeated pieces, warm cache against cold.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshGeometry.h"
#include "engine/nav/NavMeshTiles.h"

namespace {

using namespace fl;

class Scenery : public Behaviour {};
class Site : public Behaviour {};

// About the size of a gameplay scene: `n` objects, most of them scenery, one site.
void FillScene(int n) {
  for (int i = 0; i < n; ++i) {
    GameObject* g = GameObject::Create("prop " + std::to_string(i % 40));
    g->AddComponent<Scenery>();
    if (i % 7 == 0) g->SetTag("coin");
  }
  GameObject::Create("Fight Button")->AddComponent<Site>();
}

template <class T> T* WalkForType() {
  for (GameObject* g : AllGameObjects()) {
    if (g->freed() || !g->activeInHierarchy()) continue;
    if (auto* t = g->GetComponent<T>()) return t;
  }
  return nullptr;
}

GameObject* WalkForName(std::string_view name) {
  for (GameObject* g : AllGameObjects())
    if (!g->freed() && g->activeInHierarchy() && g->name() == name) return g;
  return nullptr;
}

size_t WalkForTag(std::string_view tag) {
  size_t n = 0;
  for (GameObject* g : AllGameObjects())
    if (!g->freed() && g->activeInHierarchy() && g->tag() == tag) ++n;
  return n;
}

size_t IndexedTag(std::string_view tag) {
  size_t n = 0;
  for (GameObject* g : GameObject::TaggedObjects(tag))
    if (!g->freed() && g->activeInHierarchy()) ++n;
  return n;
}

// One frame of the bot's searches, both ways.
template <class Indexed, class Walk> void TimeBothWays(benchmark::State& state, Indexed indexed, Walk walk) {
  Engine engine;
  FillScene(static_cast<int>(state.range(0)));
  engine.Tick();
  double indexedNs = 0, walkNs = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(indexed());
    const auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(walk());
    const auto t2 = std::chrono::steady_clock::now();
    indexedNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    walkNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ns_indexed"] = indexedNs / n;
  state.counters["ns_walk"] = walkNs / n;
  state.counters["ratio"] = indexedNs / walkNs;
}

void BM_FindObjectOfType(benchmark::State& state) {
  TimeBothWays(state, [] { return FindObjectOfType<Site>(); }, [] { return WalkForType<Site>(); });
}
BENCHMARK(BM_FindObjectOfType)->Arg(700)->Arg(5000);

void BM_FindByName(benchmark::State& state) {
  TimeBothWays(state, [] { return GameObject::Find("Fight Button"); }, [] { return WalkForName("Fight Button"); });
}
BENCHMARK(BM_FindByName)->Arg(700)->Arg(5000);

void BM_TaggedObjects(benchmark::State& state) {
  TimeBothWays(state, [] { return IndexedTag("coin"); }, [] { return WalkForTag("coin"); });
}
BENCHMARK(BM_TaggedObjects)->Arg(700)->Arg(5000);

// A row of `tiles` equal level pieces, one of which differs by the shift.
NavMeshGeometry Row(int tiles, float shift) {
  NavMeshGeometry g;
  for (int i = 0; i < tiles; ++i) {
    const float z = static_cast<float>(i) * 50.0f;
    g.AddBox({0, -0.5f, z}, {60, 1, 50});
    g.AddBox({-10, 1, z - 8}, {6, 2, 4}, false);
    g.AddBox({12, 1, z + 6}, {3, 2, 12}, false);
  }
  g.AddBox({20 + shift, 1, 10}, {2, 2, 2}, false);
  return g;
}

// A level reload: `warm` keeps the tiles of the last build, cold voxelises all.
void BM_NavMeshRebuild(benchmark::State& state) {
  const bool warm = state.range(0) != 0;
  const NavMeshGeometry level = Row(6, 0.0f);
  const NavMeshGeometry changed = Row(6, 3.0f);
  NavMeshTiles::ClearLayerCache();
  std::string error;
  int round = 0;
  for (auto _ : state) {
    if (!warm) NavMeshTiles::ClearLayerCache();
    auto tiles = NavMeshTiles::Build(++round % 2 ? changed : level, {}, error);
    benchmark::DoNotOptimize(tiles.get());
  }
  const auto stats = NavMeshTiles::layerCacheStats();
  state.counters["hit_rate"] =
      stats.hits + stats.misses ? static_cast<double>(stats.hits) / static_cast<double>(stats.hits + stats.misses) : 0;
  NavMeshTiles::ClearLayerCache();
}
BENCHMARK(BM_NavMeshRebuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
