#pragma once
// A headless engine with a fresh saved store and analytics log, plus small
// builders for the objects the level tests need: a level list, plain tile
// templates, pattern templates and enemy templates without AI.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/level/LevelContent.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/prefs/DataDirectory.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/sdk/AnalyticsStore.h"
#include "engine/sdk/SdkSettings.h"
#include "engine/physics/SphereCollider.h"
#include "game/core/LevelLoadManager.h"
#include "game/core/MyGameEventsManager.h"
#include "game/level/EnemyHolder.h"
#include "game/level/EnemySpawnManager.h"
#include "game/level/EnemySpawnPattern.h"
#include "game/level/SO_Level.h"
#include "game/level/TilesScript.h"
#include "game/units/UnitType.h"
#include "support/GameFixture.h"

namespace fl::test {

class LevelFixture : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    content::RegisterLayers();
  }

  // A level list holding one level of `cities` (all with pattern -1 unless given).
  LevelLoadManager* MakeLevelList(int cities, int levelIndex = 0, std::vector<int> patterns = {}) {
    auto level = std::make_shared<SO_Level>();
    level->name = "TestLevel";
    level->levelName = "Test Valley";
    for (int i = 0; i < cities; ++i)
      level->cities.push_back({"City" + std::to_string(i), i < static_cast<int>(patterns.size()) ? patterns[i] : -1});
    ownedLevels.push_back(level);
    auto* llm = GameObject::Create("LevelLoadManager")->AddComponent<LevelLoadManager>();
    for (int i = 0; i <= levelIndex; ++i) llm->levels.push_back(level.get());
    llm->currentLevelIndex = levelIndex;
    return llm;
  }

  // A tile template named `name`: a border at (0, 2, 0), a hidden flag, a shown
  // next-level trigger and an enemy spawn point at (0, 0, 10).
  static const Prefab* TileTemplate(const std::string& name) {
    return PrefabRegistry::Register("test_" + name, Prefab{name, [](GameObject* root) {
                                      auto* tile = root->AddComponent<TilesScript>();
                                      tile->border = Child(root, "Border", {0, 2, 0});
                                      tile->flag = Child(root, "Flag", {0, 0, 20});
                                      tile->flag->gameObject()->SetActive(false);
                                      tile->nextLevelButton = Child(root, "NextLevelButton", {0, 0, 30});
                                      tile->enemySpawnPoint = Child(root, "EnemySpawnPoint", {0, 0, 10});
                                      tile->basePosition = Child(root, "BasePosition", {0, 0, -20});
                                    }});
  }

  // A plain enemy: a named object with no AI, enough for the zone's bookkeeping.
  static const Prefab* EnemyTemplate() {
    return PrefabRegistry::Register("test_enemy", Prefab{"Enemy", [](GameObject*) {}});
  }

  // A pattern of soldier zones at the given local positions, `perZone` stands each.
  static const Prefab* PatternTemplate(const std::string& name, int unlockLevel, std::vector<Vector3> zones,
                                       int perZone = 2) {
    return PrefabRegistry::Register("test_" + name, Prefab{name, [=](GameObject* root) {
                                      root->AddComponent<EnemySpawnPattern>()->unlockLevel = unlockLevel;
                                      for (size_t i = 0; i < zones.size(); ++i) {
                                        GameObject* zone = GameObject::Create("Zone" + std::to_string(i), root->transform());
                                        zone->transform()->SetLocalPosition(zones[i]);
                                        auto* holder = zone->AddComponent<EnemyHolder>();
                                        holder->enemyTypeToSpawn = UnitType::FootSoldier;
                                        holder->positionHolder = Child(zone, "Stands", {});
                                        for (int s = 0; s < perZone; ++s)
                                          Child(holder->positionHolder->gameObject(), "Stand" + std::to_string(s),
                                                {static_cast<float>(s), 0, 0});
                                      }
                                    }});
  }

  EnemySpawnManager* MakeEnemySpawner(std::vector<const Prefab*> patterns) {
    auto* esm = GameObject::Create("EnemySpawnManager")->AddComponent<EnemySpawnManager>();
    esm->enemyTypes = {EnemyTemplate(), EnemyTemplate(), EnemyTemplate()};
    esm->EnemySpawnPatterns = std::move(patterns);
    return esm;
  }

  static Transform* Child(GameObject* parent, const std::string& name, Vector3 local) {
    GameObject* go = GameObject::Create(name, parent->transform());
    go->transform()->SetLocalPosition(local);
    return go->transform();
  }

  std::vector<std::shared_ptr<SO_Level>> ownedLevels;
};

}  // namespace fl::test
