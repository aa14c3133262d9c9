// Frame cost of carrying coins: a figure with N silver and N gold coins on its
// back, every coin finding its place on the stack each frame, the gold stack
// riding above the silver one.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "content/economy/CoinCarrying.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/SphereCollider.h"
#include "engine/prefs/DataDirectory.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/economy/coincolid.h"
#include "game/economy/goldcoin.h"
#include "game/economy/griscoin.h"

namespace {

// Hangs equal numbers of two coin types under the two holders that AddCoinCarrying returns, then
// times single frames of a headless engine. Google Benchmark may call the benchmark function
// several times per size while it settles the iteration count, so each call builds its own
// directory, store and engine and takes them down again.
template <class Coin>
void Stack(fl::GameObject* holder, const char* tag, int n) {
  for (int i = 0; i < n; ++i) {
    fl::GameObject* coin = fl::GameObject::Create(tag, holder->transform());
    coin->SetTag(tag);
    auto* trigger = coin->AddComponent<fl::SphereCollider>();
    trigger->SetRadius(0.6f);
    trigger->SetIsTrigger(true);
    coin->AddComponent<Coin>();
    coin->transform()->SetLocalPosition({0.5f, 2.0f, 0.5f});
  }
}

void BM_CarriedCoins(benchmark::State& state) {
  const int perStack = static_cast<int>(state.range(0));
  // A writable array, because mkdtemp replaces the X's in place.
  char tmpl[] = "/tmp/flagline-bench-coins-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  fl::DataDirectory::Set(dir);
  fl::PlayerPrefs::Open(dir);
  fl::Log::SetEchoToStderr(false);
  {
    fl::EngineConfig cfg;
    cfg.headless = true;
    cfg.seed = 3;
    auto engine = std::make_unique<fl::Engine>(cfg);
    fl::GameObject* figure = fl::GameObject::Create("Player");
    fl::coincolid* coins = fl::content::AddCoinCarrying(figure);
    Stack<fl::griscoin>(coins->grisbug.get(), "griscoin", perStack);
    Stack<fl::goldcoin>(coins->goldbug.get(), "goldcoin", perStack);
    // Two frames run untimed, so the coins' first updates stay out of the figure.
    engine->RunFrames(2);
    for (auto _ : state) engine->RunFrames(1);
    state.counters["coins"] = 2.0 * perStack;
    // The rate counts all coins once per iteration, and kInvert turns it into seconds per coin and
    // frame: with 50 per stack, a 20 us frame over 100 coins gives 200 ns.
    state.counters["coin_ns"] =
        benchmark::Counter(2.0 * perStack, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  }
  // The engine is already destroyed by the scope above, so nothing in it can still use the store.
  fl::PlayerPrefs::Close();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_CarriedCoins)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
