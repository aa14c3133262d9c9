// Core object-model costs: Update dispatch, component lookups, template copies,
// routine resumes.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/Callback.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace {

using namespace fl;

class Ticker : public Behaviour {
 public:
  float acc = 0;
  // A plain virtual call of the hook, for the bare loop below.
  void CallUpdate() { Update(); }

 protected:
  void Update() override { acc += Time::deltaTime; }
};

class Listener : public Behaviour {
 public:
  int total = 0;
  void OnScore(int v) { total += v; }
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
  state.counters["ns_per_update"] = benchmark::Counter(static_cast<double>(n) * state.iterations(),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdatePerBehaviour)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same Tickers, called by a plain loop of virtual calls: the floor any
// dispatch could reach. Kept out of line, and compiled without devirtualisation
// (the compiler sees every Ticker and would otherwise inline the hook).
#if defined(__GNUC__) && !defined(__clang__)
#define FL_BENCH_KEEP_VIRTUAL __attribute__((noinline, optimize("no-devirtualize", "no-devirtualize-speculatively")))
#else
#define FL_BENCH_KEEP_VIRTUAL __attribute__((noinline))
#endif
// A second override keeps the hook's target open to the compiler.
class CountingTicker : public Ticker {
 public:
  int ticks = 0;

 protected:
  void Update() override { ++ticks; }
};
FL_BENCH_KEEP_VIRTUAL void BareVirtualLoop(const std::vector<Ticker*>& tickers) {
  for (Ticker* t : tickers) t->CallUpdate();
}

// One frame's Update dispatch per behaviour against the bare virtual loop over the
// same objects, timed in the same run; `ratio` is dispatch / bare.
void BM_UpdateDispatchVsBareVirtual(benchmark::State& state) {
  Engine engine;
  const int n = static_cast<int>(state.range(0));
  std::vector<Ticker*> tickers;
  for (int i = 0; i < n; ++i) tickers.push_back(GameObject::Create("t")->AddComponent<Ticker>());
  CountingTicker other;  // never called: keeps the hook's target open to the compiler
  benchmark::DoNotOptimize(&other);
  engine.Tick();
  using Clock = std::chrono::steady_clock;
  double dispatchNs = 0, bareNs = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    engine.Tick();
    const auto t1 = Clock::now();
    BareVirtualLoop(tickers);
    const auto t2 = Clock::now();
    benchmark::DoNotOptimize(tickers.front()->acc);
    dispatchNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    bareNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  const double calls = static_cast<double>(n) * static_cast<double>(state.iterations());
  state.counters["ns_dispatch"] = dispatchNs / calls;
  state.counters["ns_bare"] = bareNs / calls;
  state.counters["ratio"] = dispatchNs / bareNs;
}
BENCHMARK(BM_UpdateDispatchVsBareVirtual)->Arg(10000)->Unit(benchmark::kMicrosecond);

class Marker : public Component {};
struct IMarked {
  virtual ~IMarked() = default;
};
class MarkedBehaviour : public Behaviour, public IMarked {};

// A bot-style scan: every object asked for a component most of them lack, and for
// an interface a few implement.
void BM_ScanObjectsForComponents(benchmark::State& state) {
  Engine engine;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    GameObject* go = GameObject::Create("o");
    go->AddComponent<Ticker>();
    go->AddComponent<Waiter>();
    if (i % 10 == 0) go->AddComponent<MarkedBehaviour>();
    if (i % 7 == 0) go->AddComponent<Marker>();
  }
  engine.Tick();
  for (auto _ : state) {
    int found = 0;
    for (GameObject* go : AllGameObjects()) {
      if (go->GetComponent<Marker>()) ++found;
      if (go->GetComponent<IMarked>()) ++found;
    }
    benchmark::DoNotOptimize(found);
  }
  state.counters["ns_per_object"] = benchmark::Counter(static_cast<double>(n) * state.iterations(),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScanObjectsForComponents)->Arg(700)->Unit(benchmark::kMicrosecond);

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
  state.counters["ns_per_copy"] = benchmark::Counter(static_cast<double>(n) * state.iterations(),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_InstantiateAndDestroyPerFrame)->Arg(1000)->Unit(benchmark::kMillisecond);

// Starts a routine as soon as it is switched on, as blinking or pulsing parts do.
class Blinker : public Behaviour {
 public:
  Routine Blink() {
    for (;;) co_await WaitForSeconds{0.5f};
  }

 protected:
  void OnEnable() override { StartCoroutine(Blink()); }
};

// Copies that each run a routine, spawned under one holder and destroyed every
// frame: stopping routines and leaving the holder must stay linear.
void BM_SpawnUnderHolderWithRoutinesPerFrame(benchmark::State& state) {
  Engine engine;
  Prefab unit{"Unit", [](GameObject* root) {
                root->AddComponent<Blinker>();
                GameObject::Create("Model", root->transform());
              }};
  GameObject* holder = GameObject::Create("Units");
  const int n = static_cast<int>(state.range(0));
  // Units that stay alive keep the routine list long.
  for (int i = 0; i < n; ++i) Instantiate(&unit, holder->transform());
  engine.Tick();
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) Destroy(Instantiate(&unit, holder->transform()));
    engine.Tick();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_copy"] = benchmark::Counter(static_cast<double>(n) * state.iterations(),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SpawnUnderHolderWithRoutinesPerFrame)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// A single-mode reload of a scene of `n` root objects.
void BM_SceneReload(benchmark::State& state) {
  Engine engine;
  const int n = static_cast<int>(state.range(0));
  SceneManager::Register(0, "Field", [n] {
    for (int i = 0; i < n; ++i) GameObject::Create("tile")->AddComponent<Ticker>();
  });
  SceneManager::LoadScene(0);
  engine.Tick();
  for (auto _ : state) {
    SceneManager::LoadScene(0);
    engine.Tick();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SceneReload)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// One raise of an event with `n` member-function handlers.
void BM_CallbackRaise(benchmark::State& state) {
  Engine engine;
  Callback<int> onScore("onScore");
  const int n = static_cast<int>(state.range(0));
  std::vector<Listener*> listeners;
  for (int i = 0; i < n; ++i) {
    listeners.push_back(GameObject::Create("l")->AddComponent<Listener>());
    onScore.Add(listeners.back(), &Listener::OnScore);
  }
  for (auto _ : state) onScore.Invoke(1);
  benchmark::DoNotOptimize(listeners.front()->total);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CallbackRaise)->Arg(8)->Arg(256);

void BM_RoutineResume(benchmark::State& state) {
  Engine engine;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) GameObject::Create("w")->AddComponent<Waiter>();
  engine.Tick();
  for (auto _ : state) engine.Tick();
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_resume"] = benchmark::Counter(static_cast<double>(n) * state.iterations(),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutineResume)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
