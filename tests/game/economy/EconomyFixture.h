#pragma once
// The level fixture plus the game's real sound table, the event hub and a bare
// figure carrying the two coin stacks; pay spots, zones and coins are placed as
// plain trigger volumes so tests walk the figure in and out of them.
#include <string>
#include <vector>

#include "content/economy/CoinCarrying.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentBackend.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Text.h"
#include "game/core/MyGameEventsManager.h"
#include "game/core/Tags.h"
#include "game/economy/coincolid.h"
#include "game/economy/goldcoin.h"
#include "game/economy/griscoin.h"
#include "game/economy/instantbox.h"
#include "game/economy/solidlvlup.h"
#include "game/player/healthctr.h"
#include "game/presentation/SoundLibrary.h"
#include "game/presentation/SoundManager.h"
#include "support/GameSounds.h"
#include "tests/game/level/LevelFixture.h"

namespace fl::test {

class EconomyFixture : public LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    AddGameSoundManager();
    hub = GameObject::Create("Hub")->AddComponent<MyGameEventsManager>();
    hub->onSilverCoinChange.Add(&silverReports, [this](int n) { silverReports.push_back(n); });
    hub->onGoldCoinChange.Add(&goldReports, [this](int n) { goldReports.push_back(n); });
    Step();
  }

  SilentBackend& audio() { return *AudioSystem::Get().silent(); }

  // A figure far from everything: kinematic body, solid sphere, health, coin stacks.
  coincolid* MakeFigure() {
    GameObject* figure = GameObject::Create("Player");
    figure->SetTag(tags::kPlayer);
    figure->transform()->SetPosition(kAway);
    auto* body = figure->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetIsKinematic(true);
    figure->AddComponent<SphereCollider>()->SetRadius(0.5f);
    health = figure->AddComponent<healthctr>();
    return content::AddCoinCarrying(figure);
  }

  // A static trigger cube of side 2 tagged `tag` at `pos`.
  static GameObject* MakeZone(const std::string& tag, Vector3 pos) {
    GameObject* zone = GameObject::Create(tag);
    zone->SetTag(tag);
    zone->transform()->SetPosition(pos);
    auto* box = zone->AddComponent<BoxCollider>();
    box->SetSize({2, 2, 2});
    box->SetIsTrigger(true);
    return zone;
  }

  // The coin destination of a pay spot.
  static GameObject* MakeDestination(GameObject* spot) {
    GameObject* dest = GameObject::Create("tagbug", spot->transform());
    dest->SetTag(tags::kCoinTarget);
    return dest;
  }

  // An unlock box whose label reads `price`, revealing an inactive building.
  instantbox* MakeBox(const std::string& price, Vector3 pos) {
    GameObject* zone = MakeZone(tags::kUnlockBox, pos);
    zone->SetActive(false);
    auto* box = zone->AddComponent<instantbox>();
    auto* label = GameObject::Create("Price", zone->transform())->AddComponent<Text>();
    label->SetText(price);
    box->numbertag = label;
    box->tagbug = MakeDestination(zone);
    GameObject* building = GameObject::Create("Building");
    building->SetActive(false);
    box->gm = building;
    zone->SetActive(true);
    return box;
  }

  solidlvlup* MakeLevelUpSpot(Vector3 pos) {
    GameObject* zone = MakeZone(tags::kLevelUpSpot, pos);
    zone->SetActive(false);
    auto* spot = zone->AddComponent<solidlvlup>();
    spot->tagbug = MakeDestination(zone);
    zone->SetActive(true);
    return spot;
  }

  // A coin of `tag` ("griscoin" or "goldcoin") lying at `pos` with its trigger.
  static GameObject* MakeCoin(const std::string& tag, Vector3 pos) {
    GameObject* coin = GameObject::Create(tag == tags::kSilverCoin ? "SilverCoin" : "GoldCoin");
    coin->SetTag(tag);
    coin->transform()->SetPosition(pos);
    auto* trigger = coin->AddComponent<SphereCollider>();
    trigger->SetRadius(0.6f);
    trigger->SetIsTrigger(true);
    if (tag == tags::kSilverCoin)
      coin->AddComponent<griscoin>();
    else
      coin->AddComponent<goldcoin>();
    return coin;
  }

  // Drops `n` coins of `tag` onto the figure where it stands and lets it pick them up.
  void GiveCoins(coincolid* figure, const std::string& tag, int n) {
    for (int i = 0; i < n; ++i) MakeCoin(tag, figure->transform()->position());
    Step(2);
  }

  static void MoveTo(coincolid* figure, Vector3 pos) { figure->transform()->SetPosition(pos); }

  // Steps until `seconds` of game time have passed since `since`.
  void StepUntil(double since, double seconds) {
    while (Time::time < since + seconds) Step();
  }

  // Steps for `seconds`, noting the game time of every change of `price`.
  std::vector<double> WatchPrice(const int& price, double seconds) {
    std::vector<double> changes;
    int last = price;
    const double end = Time::time + seconds;
    while (Time::time < end) {
      Step();
      if (price != last) changes.push_back(Time::time);
      last = price;
    }
    return changes;
  }

  static constexpr Vector3 kAway{50, 0, 50};
  MyGameEventsManager* hub = nullptr;
  healthctr* health = nullptr;
  std::vector<int> silverReports;
  std::vector<int> goldReports;
};

}  // namespace fl::test
