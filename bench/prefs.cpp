// Saved-store and analytics-log throughput. A store write outside a frame is
// committed (and synced) on its own, the writes of one engine frame together at its
// end; analytics events are committed in batches. The directory is
// $FLAGLINE_BENCH_DIR when set (to measure a particular disk), else /tmp.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/sdk/AnalyticsParams.h"
#include "engine/sdk/AnalyticsStore.h"
#include "engine/sdk/AnalyticsWrapper.h"

namespace {

// A fresh directory for one benchmark, removed afterwards.
struct BenchDir {
  BenchDir() {
    const char* base = std::getenv("FLAGLINE_BENCH_DIR");
    std::string tmpl = std::string(base && base[0] ? base : "/tmp") + "/flagline-bench-XXXXXX";
    path = mkdtemp(tmpl.data());
  }
  ~BenchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

// One key rewritten with a new value each time, as the coin counters are.
void BM_PrefsDurableWriteOneKey(benchmark::State& state) {
  BenchDir dir;
  fl::PlayerPrefs::Open(dir.path);
  int32_t i = 0;
  for (auto _ : state) fl::PlayerPrefs::SetInt("SilverCoins", ++i);
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("writes/s with a sync per write, in " + dir.path);
  fl::PlayerPrefs::Close();
}
BENCHMARK(BM_PrefsDurableWriteOneKey)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Many distinct keys of all three types.
void BM_PrefsDurableWriteManyKeys(benchmark::State& state) {
  BenchDir dir;
  fl::PlayerPrefs::Open(dir.path);
  int32_t i = 0;
  std::string key;
  for (auto _ : state) {
    key = "key" + std::to_string(i % 512);
    switch (i % 3) {
      case 0:
        fl::PlayerPrefs::SetInt(key, i);
        break;
      case 1:
        fl::PlayerPrefs::SetFloat(key, static_cast<float>(i) * 0.5f);
        break;
      default:
        fl::PlayerPrefs::SetString(key, "value" + std::to_string(i));
        break;
    }
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
  fl::PlayerPrefs::Close();
}
BENCHMARK(BM_PrefsDurableWriteManyKeys)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A storage chest paying out: `range(0)` coin writes in each engine frame, one sync
// per frame. Items are writes, so the rate compares with the durable writes above.
class Payout : public fl::Behaviour {
 public:
  int perFrame = 1;
  int32_t coins = 0;
  void Update() override {
    for (int i = 0; i < perFrame; ++i) fl::PlayerPrefs::SetInt("GoldCoins", ++coins);
  }
};

void BM_PrefsWritesInAFrame(benchmark::State& state) {
  BenchDir dir;
  fl::PlayerPrefs::Open(dir.path);
  {
    fl::Engine engine;
    Payout* chest = fl::GameObject::Create("Chest")->AddComponent<Payout>();
    chest->perFrame = static_cast<int>(state.range(0));
    for (auto _ : state) engine.Tick();
    state.SetItemsProcessed(state.iterations() * state.range(0));
  }
  fl::PlayerPrefs::Close();
}
BENCHMARK(BM_PrefsWritesInAFrame)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Reads come from memory.
void BM_PrefsCachedRead(benchmark::State& state) {
  BenchDir dir;
  fl::PlayerPrefs::Open(dir.path);
  for (int i = 0; i < 64; ++i) fl::PlayerPrefs::SetInt("key" + std::to_string(i), i);
  int64_t sum = 0;
  for (auto _ : state) {
    sum += fl::PlayerPrefs::GetInt("key42");
    sum += fl::PlayerPrefs::GetInt("Music", 1);
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * 2);
  fl::PlayerPrefs::Close();
}
BENCHMARK(BM_PrefsCachedRead);

// 10,000 ad events (8 parameters each, like "video_ads_started") appended to the log.
void BM_Analytics10kEvents(benchmark::State& state) {
  BenchDir dir;
  fl::AnalyticsStore::Open(dir.path);
  const fl::AnalyticsParams params{{"ad_type", "Interstitial"}, {"placement", "1.5_minutes_interval"},
                                   {"result", "Start"},         {"connection", true},
                                   {"level_number", 4},         {"level_name", "Green Valley"},
                                   {"level_random", false},     {"level_type", "normal"}};
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) fl::AnalyticsWrapper::CustomEvent("video_ads_started", params, false);
    fl::AnalyticsStore::Commit();
  }
  state.SetItemsProcessed(state.iterations() * 10000);
  state.counters["rows"] = static_cast<double>(fl::AnalyticsStore::Count());
  fl::AnalyticsStore::Close();
}
BENCHMARK(BM_Analytics10kEvents)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
