/*
 * Exercises the event hub through a listener that subscribes from a coroutine at the end of the
 * frame in which it was enabled, and through plain handlers added directly. Raises go straight to
 * whoever is subscribed at that moment, so the order of creating, stepping and raising decides
 * what is heard. A listener therefore needs one Step after being enabled before it can receive
 * anything. The last test covers the hub's single-instance rule: the first hub keeps the slot and
 * a later one is destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SpineFixture.h"
#include "engine/core/Singleton.h"
#include "game/core/MyGameEventsManager.h"

namespace fl::test {
namespace {

// Subscribes the way the game's listeners do: after waiting for the end of the
// frame in which it was enabled, and leaves when disabled.
class CoinListener : public Behaviour {
 public:
  std::vector<int> got;
  void OnSilver(int n) { got.push_back(n); }

 protected:
  void OnEnable() override { StartCoroutine(Subscribe()); }
  // Removes with the same object and method pair that Subscribe adds, since that pair identifies
  // the handler. The hub is looked up again and checked because it may no longer exist when the
  // listener is disabled.
  void OnDisable() override {
    if (auto* hub = MyGameEventsManager::instance.get()) hub->onSilverCoinChange.Remove(this, &CoinListener::OnSilver);
  }

 private:
  Routine Subscribe() {
    // Waiting lets a hub created later in the same frame register itself first; subscribing
    // directly in OnEnable would find no instance and leave the listener deaf.
    co_await WaitForEndOfFrame{};
    if (auto* hub = MyGameEventsManager::instance.get()) hub->onSilverCoinChange.Add(this, &CoinListener::OnSilver);
  }
};

class HubTest : public SpineFixture {};

TEST_F(HubTest, ListenerEnabledWithTheHubHearsFromTheNextFrame) {
  // A freshly loaded scene: the listener is created before the hub.
  auto* listener = GameObject::Create("hud")->AddComponent<CoinListener>();
  auto* hub = GameObject::Create("hub")->AddComponent<MyGameEventsManager>();
  // The subscription is still pending here, so the value 1 is lost and only the 2 raised after the
  // step arrives.
  hub->ActivateSilverCoinChange(1);  // same frame, before the end of it
  Step();
  hub->ActivateSilverCoinChange(2);
  EXPECT_EQ(listener->got, (std::vector<int>{2}));
}

TEST_F(HubTest, DisablingAndEnablingLeavesExactlyOneHandler) {
  auto* hub = GameObject::Create("hub")->AddComponent<MyGameEventsManager>();
  auto* listener = GameObject::Create("hud")->AddComponent<CoinListener>();
  Step();
  // Each round switches off and on within one frame and then steps so the new subscription lands.
  // A missed removal would leave up to four handlers, and the 5 raised below would be recorded
  // more than once.
  for (int i = 0; i < 3; ++i) {
    listener->SetEnabled(false);
    listener->SetEnabled(true);
    Step();
  }
  EXPECT_EQ(hub->onSilverCoinChange.Count(), 1);
  hub->ActivateSilverCoinChange(5);
  EXPECT_EQ(listener->got, (std::vector<int>{5}));
  // Deactivating the whole object must run OnDisable as well, and the handler is gone at once,
  // with no step in between.
  listener->gameObject()->SetActive(false);
  EXPECT_EQ(hub->onSilverCoinChange.Count(), 0);
}

TEST_F(HubTest, RaisingIsSynchronousCarriesItsArgumentsAndIsLostWithNobodyListening) {
  auto* hub = GameObject::Create("hub")->AddComponent<MyGameEventsManager>();
  // Nobody listens yet: these raises reach no one and are not kept for later.
  hub->ActivateTileClear();
  hub->ActivateLevelLoad("Level 1", 3);
  hub->ActivateOnLevelComplete(0);
  hub->ActivateOnErrorInGDPR("boom");

  std::vector<std::string> heard;
  // Only the address of this variable matters: it is the owner under which the four handlers are
  // added, and the one that Remove takes later.
  int key = 0;
  hub->onTileClear.Add(&key, [&] { heard.push_back("tile clear"); });
  hub->onLevelLoad.Add(
      &key, [&](std::string name, int tiles) { heard.push_back("level load " + name + " " + std::to_string(tiles)); });
  hub->onLevelComplete.Add(&key, [&](int index) { heard.push_back("level complete " + std::to_string(index)); });
  hub->onErrorInGDPR.Add(&key, [&](std::string message) { heard.push_back("gdpr " + message); });
  // A frame passes so that a queued or delayed delivery of the earlier raises would show up here.
  Step();
  EXPECT_TRUE(heard.empty()) << "raises made before anyone subscribed are not replayed";

  hub->ActivateLevelLoad("Pine Ridge", 4);
  EXPECT_EQ(heard, (std::vector<std::string>{"level load Pine Ridge 4"})) << "heard within the raise, no frame needed";
  hub->ActivateTileClear();
  hub->ActivateOnLevelComplete(2);
  hub->ActivateOnErrorInGDPR("no consent");
  EXPECT_EQ(heard,
            (std::vector<std::string>{"level load Pine Ridge 4", "tile clear", "level complete 2", "gdpr no consent"}));
  hub->onTileClear.Remove(&key);
  hub->ActivateTileClear();
  EXPECT_EQ(heard.size(), 4u) << "a removed handler hears nothing more";
}

TEST_F(HubTest, ASecondHubDestroysItself) {
  auto* first = GameObject::Create("hub")->AddComponent<MyGameEventsManager>();
  GameObject* dupObj = GameObject::Create("hub copy");
  dupObj->AddComponent<MyGameEventsManager>();
  // A Ref turns false once its object is destroyed, which a raw pointer could not report. The step
  // gives the destruction time to take effect.
  Ref<GameObject> dup = dupObj;
  Step();
  EXPECT_FALSE(dup);
  EXPECT_EQ(MyGameEventsManager::instance.get(), first);
}

}  // namespace
}  // namespace fl::test
