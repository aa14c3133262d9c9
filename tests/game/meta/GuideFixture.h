#pragma once
// A gameplay-like scene for the story and guidance components: the event hub, a
// level loader on a chosen level index, and helpers to count what the hub raised.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/core/LevelLoadManager.h"
#include "game/core/MyGameEventsManager.h"
#include "support/GameFixture.h"

namespace fl::test {

class GuideFixture : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    GameObject* sys = GameObject::Create("System");
    hub = sys->AddComponent<MyGameEventsManager>();
    levels = sys->AddComponent<LevelLoadManager>();
  }

  // Records the hub's objective and arrow events in order: "objective:<text>", "clear", "reached".
  void ListenToHub() {
    hub->onObjectiveChanged.Add(hub, [this](std::string s) { events.push_back("objective:" + s); });
    hub->onObjectiveDeativation.Add(hub, [this] { events.push_back("clear"); });
    hub->onTutorialArrowReached.Add(hub, [this] { events.push_back("reached"); });
  }

  MyGameEventsManager* hub = nullptr;
  LevelLoadManager* levels = nullptr;
  std::vector<std::string> events;
};

}  // namespace fl::test
