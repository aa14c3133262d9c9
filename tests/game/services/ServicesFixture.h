#pragma once
// A headless engine with the kept-alive managers the ad and analytics pieces talk
// to (hub, level list, game manager, reward routing, saved gold) and quick ad
// stand-ins: ready at once, loads in 0.1 s, ads 1 s long, no interstitial cooldown.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "content/economy/CoinCarrying.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/sdk/AdMediation.h"
#include "engine/sdk/AnalyticsStore.h"
#include "engine/sdk/SdkSettings.h"
#include "game/core/GameManager.h"
#include "game/core/LevelLoadManager.h"
#include "game/core/MyGameEventsManager.h"
#include "game/economy/GameCurrencyManager.h"
#include "game/level/SO_Level.h"
#include "game/services/AdvertisementRewardsManager.h"
#include "game/services/IAdsRewardHolder.h"
#include "support/GameFixture.h"

namespace fl::test {

// A reward holder that counts what it was paid.
class CountingHolder : public Behaviour, public IAdsRewardHolder {
 public:
  void ActivateAdvertisementReward() override { ++paid; }
  int paid = 0;
};

class ServicesFixture : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    SdkSettings& s = SdkSettings::current();
    s.adsInitDelay = 0;
    s.adsLoadDelay = 0.1f;
    s.adDuration = 1.0f;
    s.interstitialCooldown = 0;
    s.reachability = "lan";
    for (const char* name : {"Green Valley", "River Crossing", "A B  C"}) {
      auto l = std::make_shared<SO_Level>();
      l->levelName = name;
      levels.push_back(l);
    }
    Log::BeginCapture();
    GameObject* sys = GameObject::Create("System");
    sys->AddComponent<MyGameEventsManager>();
    auto* llm = sys->AddComponent<LevelLoadManager>();
    for (auto& l : levels) llm->levels.push_back(l.get());
    sys->AddComponent<GameManager>();
    sys->AddComponent<AdvertisementRewardsManager>();
    content::AddCurrencyManager();
    Step(2);
  }
  void TearDown() override {
    Log::EndCapture();
    Time::timeScale = 1;
    GameFixture::TearDown();
  }

  // Like RunUntil, but waits real time too: for answers that arrive on worker threads.
  template <class F>
  bool RunUntilReal(F done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (done()) return true;
      engine->Tick();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }

  // Lets the wrapper preload its interstitial and rewarded video.
  void WaitForAds() {
    ASSERT_TRUE(RunUntil([] { return AdMediation::IsRewardedLoaded(); }, 3));
  }

  CountingHolder* MakeHolder(const std::string& name = "Holder") {
    return GameObject::Create(name)->AddComponent<CountingHolder>();
  }

  // The wrapper's analytics rows, "name params" each.
  static std::vector<std::string> WrapperEvents() {
    AnalyticsStore::Commit();
    std::vector<std::string> out;
    for (const AnalyticsRow& r : AnalyticsStore::Rows())
      if (r.source == "wrapper") out.push_back(r.name + " " + r.params);
    return out;
  }
  static std::vector<std::string> EventNames(const std::string& source) {
    AnalyticsStore::Commit();
    std::vector<std::string> out;
    for (const AnalyticsRow& r : AnalyticsStore::Rows())
      if (r.source == source) out.push_back(r.name);
    return out;
  }
  static bool Logged(std::string_view text) { return Log::CapturedContains(text); }

  std::vector<std::shared_ptr<SO_Level>> levels;
};

}  // namespace fl::test
