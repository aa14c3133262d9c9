// Motion costs per frame: active tweens, sequences, animators and spline samples.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/ProceduralClips.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/spline/SplinePath.h"
#include "engine/tween/Tween.h"

namespace {

using namespace fl;

// Endless yoyo moves on separate objects: the steady state of a busy scene.
void BM_ActiveTweensPerFrame(benchmark::State& state) {
  // Arg 10000 gives ten times the tweens of Arg 1000, so comparing ns_per_tween between the two
  // shows whether the cost grows linearly.
  Engine engine;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    Transform* t = GameObject::Create("t")->transform();
    // Durations run from 0.5 s at i = 0 to 0.599 s at i = 99 and start over at i = 100, so the
    // tweens drift apart rather than all turning round in the same frame.
    Tween::LocalMove(t, {1, 2, 3}, 0.5f + 0.001f * static_cast<float>(i % 100))
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, LoopType::Yoyo);
  }
  // One tick before the loop keeps first-frame work out of the measured time.
  engine.Tick();
  for (auto _ : state) engine.Tick();
  state.SetItemsProcessed(state.iterations() * n);
  // The rate is tweens per second and kInvert turns it into seconds per tween: 1000 tweens over
  // 100 iterations in 0.01 s make 1e7 a second, inverted 1e-7, which the console prints as 100n.
  state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(n) * state.iterations(),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ActiveTweensPerFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Short pulses created and finished all the time (coin pickups).
void BM_PulsesCreatedEveryFrame(benchmark::State& state) {
  Engine engine;
  const int n = static_cast<int>(state.range(0));
  std::vector<Transform*> coins;
  for (int i = 0; i < n; ++i) coins.push_back(GameObject::Create("coin")->transform());
  for (auto _ : state) {
    // Started inside the timed loop on purpose of the measure: the figure covers creating n
    // punches as well as ticking them.
    for (Transform* c : coins) Tween::PunchScale(c, {0.2f, 0.2f, 0.2f}, 0.05f);
    engine.Tick();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PulsesCreatedEveryFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Looping three-step sequences (a base's idle wobble).
void BM_LoopingSequencesPerFrame(benchmark::State& state) {
  Engine engine;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    Transform* t = GameObject::Create("s")->transform();
    Sequence s = Sequence::Create();
    // One cycle lasts 0.2 + 0.2 + 0.3 = 0.7 s and ends at scale 1.0, so each repeat starts where
    // the last one stopped; for 0.3 s of it nothing scales.
    s.Append(Tween::Scale(t, 1.1f, 0.2f)).Append(Tween::Scale(t, 1.0f, 0.2f)).AppendInterval(0.3f);
    s.SetLoops(-1);
  }
  engine.Tick();
  for (auto _ : state) engine.Tick();
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_LoopingSequencesPerFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Running soldiers: five-limb procedural clips on code-built models.
void BM_RunningAnimatorsPerFrame(benchmark::State& state) {
  Engine engine;
  auto controller = AnimatorController::Create("Soldier");
  // These paths must match the hierarchy built below, with Body under the root and the limbs under
  // Body. The one controller is shared by all n animators.
  controller->AddState(
      "Run", ProceduralClips::Swing({"Body/ArmL", "Body/ArmR", "Body/LegL", "Body/LegR"}, 35, 0.5f, "Body", 0.06f));
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    GameObject* root = GameObject::Create("Soldier");
    GameObject* body = GameObject::Create("Body", root->transform());
    for (const char* limb : {"ArmL", "ArmR", "LegL", "LegR"}) GameObject::Create(limb, body->transform());
    root->AddComponent<Animator>()->SetRuntimeAnimatorController(controller);
  }
  engine.Tick();
  for (auto _ : state) engine.Tick();
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RunningAnimatorsPerFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_SplineSample(benchmark::State& state) {
  Engine engine;
  auto* path = GameObject::Create("Path")->AddComponent<SplinePath>();
  // A zigzag: x grows by 3 a node while z switches between 0 and 4, so node 3 lies at (9, 0, 4).
  for (int i = 0; i < 8; ++i) path->AddNode({static_cast<float>(i * 3), 0, static_cast<float>((i % 2) * 4)});
  float t = 0;
  for (auto _ : state) {
    // Point and rotation are sampled in the same iteration, so the reported time is for the pair.
    benchmark::DoNotOptimize(path->GetLocalPoint(t));
    benchmark::DoNotOptimize(path->GetLocalRotation(t));
    t += 0.001f;
    // Wrapping after the step keeps every sampled t within 0 .. maxT.
    if (t > path->maxT()) t = 0;
  }
}
BENCHMARK(BM_SplineSample);

}  // namespace

BENCHMARK_MAIN();
