// Core object-model costs: Update dispatch, template copies, routine resumes.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace {

using namespace fl;

class Ticker : public Behaviour {
 public:
  float acc = 0;

 protected:
  void Update() override { acc += Time::deltaTime; }
};

class Waiter : public Behaviour {
 public:
  Routine Loop() {
    for (;;) co_await NextFrame{};
  }

 protected:
  void Start() override { StartCoroutine(Loop()); }
};

void BM_UpdatePerBehaviour(benchmark::State& state) {
  Engine engine;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) GameObject::Create("t")->AddComponent<Ticker>();
  engine.Tick();
  for (auto _ : state) engine.Tick();
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_update"] =
      benchmark::Counter(static_cast<double>(n) * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdatePerBehaviour)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_InstantiateAndDestroyPerFrame(benchmark::State& state) {
  Engine engine;
  Prefab unit{"Unit", [](GameObject* root) {
                root->AddComponent<Ticker>();
                GameObject* model = GameObject::Create("Model", root->transform());
                GameObject::Create("Gun", model->transform());
              }};
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) Destroy(Instantiate(&unit, Vector3{}, Quaternion::identity()));
    engine.Tick();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_copy"] =
      benchmark::Counter(static_cast<double>(n) * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_InstantiateAndDestroyPerFrame)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_RoutineResume(benchmark::State& state) {
  Engine engine;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) GameObject::Create("w")->AddComponent<Waiter>();
  engine.Tick();
  for (auto _ : state) engine.Tick();
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_resume"] =
      benchmark::Counter(static_cast<double>(n) * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutineResume)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
