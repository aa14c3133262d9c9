// Physics costs: one fixed step of a battlefield-sized scene (mostly static
// boxes, some moving triggers on kinematic bodies) and OverlapSphere queries.
// Each runs at two sizes with the same density, so the figures should grow
// about linearly with the collider count.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using namespace fl;

constexpr float kSpacing = 3.0f;  // metres between static boxes

// Small deterministic generator so runs are comparable.
struct Lcg {
  uint32_t state = 12345;
  float Next01() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 16777216.0f;
  }
};

// `total` colliders: 85 % static boxes on a grid, 15 % trigger spheres on
// kinematic bodies that walk in circles across the grid.
struct Battlefield {
  explicit Battlefield(int total) {
    const int movers = total * 15 / 100;
    const int statics = total - movers;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(statics))));
    extent = side * kSpacing;
    for (int i = 0; i < statics; ++i) {
      GameObject* g = GameObject::Create("wall");
      g->transform()->SetPosition({(i % side) * kSpacing, 0, (i / side) * kSpacing});
      g->AddComponent<BoxCollider>()->SetSize({1.5f, 2, 1.5f});
    }
    // One unit per square of a lattice over the field, somewhere in its square,
    // so small fields are as evenly covered as large ones.
    Lcg rng;
    const int moverSide = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(movers))));
    const float square = extent / static_cast<float>(moverSide);
    for (int i = 0; i < movers; ++i) {
      GameObject* g = GameObject::Create("unit");
      Mover m{g->transform(),
              {((i % moverSide) + rng.Next01()) * square, 0, ((i / moverSide) + rng.Next01()) * square},
              2 + rng.Next01() * 4,
              rng.Next01() * 6.28f};
      g->transform()->SetPosition(m.Position(0));
      g->AddComponent<Rigidbody>()->SetIsKinematic(true);
      auto* s = g->AddComponent<SphereCollider>();
      s->SetRadius(0.6f);
      s->SetIsTrigger(true);
      movers_.push_back(m);
    }
  }

  void Move(float t) {
    for (const Mover& m : movers_) m.transform->SetPosition(m.Position(t));
  }

  struct Mover {
    Transform* transform;
    Vector3 centre;
    float radius;
    float phase;
    Vector3 Position(float t) const {
      const float a = phase + t * 0.8f;
      return centre + Vector3(std::cos(a), 0, std::sin(a)) * radius;
    }
  };
  // Metres along the field's edges where the density thins out: a unit walks
  // up to 6 m from its centre, and a query reaches 2 m plus half a wall.
  static constexpr float kEdge = 9.0f;
  std::vector<Mover> movers_;
  float extent = 0;
};

void BM_PhysicsStep(benchmark::State& state) {
  Engine engine;
  const int n = static_cast<int>(state.range(0));
  Battlefield field(n);
  PhysicsWorld& physics = engine.GetModule<PhysicsWorld>();
  float t = 0;
  physics.OnFixedStep(0.02f);
  for (auto _ : state) {
    t += 0.02f;
    field.Move(t);
    physics.OnFixedStep(0.02f);
  }
  state.counters["colliders"] = n;
  state.counters["touching_pairs"] = physics.stats().touchingPairs;
  state.counters["ns_per_step"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["ns_per_collider"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhysicsStep)->Arg(2000)->Arg(4000)->Unit(benchmark::kMicrosecond);

double ThreadCpuNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// One batch of queries; kept out of line so a profiler can single it out.
[[gnu::noinline]] size_t QueryBatch(PhysicsWorld& physics, const std::vector<Vector3>& points) {
  Collider* results[64];
  size_t found = 0;
  for (const Vector3& p : points) found += static_cast<size_t>(physics.OverlapSphere(p, 2.0f, ~0u, results));
  return found;
}

// 10,000 queries of radius 2 at random points inside the field, after a step.
void BM_OverlapSphere(benchmark::State& state) {
  Engine engine;
  const int n = static_cast<int>(state.range(0));
  constexpr int kQueries = 10000;
  Battlefield field(n);
  PhysicsWorld& physics = engine.GetModule<PhysicsWorld>();
  field.Move(0.5f);
  physics.OnFixedStep(0.02f);
  // Points stay clear of the field's edges (where walls end and units wander
  // out), so every size sees the same density and the same hits per query.
  const float margin = Battlefield::kEdge;
  const float span = field.extent - 2 * margin;
  std::vector<Vector3> points;
  Lcg rng;
  for (int i = 0; i < kQueries; ++i)
    points.push_back({margin + rng.Next01() * span, 0.5f, margin + rng.Next01() * span});
  // The first query files every collider in the query grid; that is not what is measured.
  Collider* first[64];
  physics.OverlapSphere(points[0], 2.0f, ~0u, first);
  size_t found = 0;
  // Each batch is timed on its own, in CPU time of this thread, and the figure
  // is the median batch: on a shared machine neither the time spent waiting for
  // a core nor a batch that other work slowed down counts.
  std::vector<double> batchNs;
  for (auto _ : state) {
    const double start = ThreadCpuNs();
    found += QueryBatch(physics, points);
    benchmark::DoNotOptimize(found);
    batchNs.push_back(ThreadCpuNs() - start);
  }
  std::nth_element(batchNs.begin(), batchNs.begin() + static_cast<long>(batchNs.size() / 2), batchNs.end());
  state.counters["colliders"] = n;
  state.counters["hits_per_query"] = static_cast<double>(found) / (static_cast<double>(state.iterations()) * kQueries);
  state.counters["ns_per_query"] = batchNs[batchNs.size() / 2] / kQueries * 1e-9;
}
BENCHMARK(BM_OverlapSphere)->Arg(200)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
