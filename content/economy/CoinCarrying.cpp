#include "content/economy/CoinCarrying.h"

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"
#include "game/economy/CoinHolders.h"
#include "game/economy/EnterUpgradeArea.h"
#include "game/economy/GameCurrencyManager.h"
#include "game/economy/SpawnGoldCoinAtPlayerPos.h"
#include "game/economy/coincolid.h"
#include "game/economy/goldbug.h"

namespace fl::content {

namespace {
// Both stacks ride on the figure's back (the figure faces +z); the gold holder's
// height is driven by goldbug from 0.6 up, so silver starts just below it.
constexpr float kBackZ = -0.45f;
constexpr float kSilverBaseY = 0.5f;
constexpr float kGoldBaseY = 0.6f;
}  // namespace

coincolid* AddCoinCarrying(GameObject* figure) {
  GameObject* silver = GameObject::Create(holders::kSilver, figure->transform());
  silver->transform()->SetLocalPosition({0.0f, kSilverBaseY, kBackZ});
  GameObject* gold = GameObject::Create(holders::kGold, figure->transform());
  gold->transform()->SetLocalPosition({0.0f, kGoldBaseY, kBackZ});
  gold->AddComponent<goldbug>()->grisbug = silver;

  auto* contacts = figure->AddComponent<coincolid>();
  contacts->grisbug = silver;
  contacts->goldbug = gold;
  // Pays the silver stack into the collectors of upgrade pads, the armory and the gun building.
  figure->AddComponent<EnterUpgradeArea>()->silverCoinHolder = silver;
  figure->AddComponent<SpawnGoldCoinAtPlayerPos>()->goldCoinObject = PrefabRegistry::Find("gold_coin");
  return contacts;
}

GameCurrencyManager* AddCurrencyManager() {
  auto* manager = GameObject::Create("GameCurrencyManager")->AddComponent<GameCurrencyManager>();
  manager->gameCurrencies.push_back(GameCurrency{"Gold", std::string(kGoldSaveName), 0});
  return manager;
}

}  // namespace fl::content
