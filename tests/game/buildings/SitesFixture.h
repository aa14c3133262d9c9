#pragma once
// The economy fixture (figure, hub, sounds) plus what the special sites talk
// to: the level run controller with a nuke camera, an enemy spawner whose zones
// tests place by hand, the reward routing, and a UI manager whose ad prompt is a
// plain object (so the pause stays until a test answers it).
#include <string>
#include <vector>

#include "content/buildings/StrikeSites.h"
#include "content/units/UnitTemplates.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Log.h"
#include "engine/physics/SphereCollider.h"
#include "engine/sdk/AnalyticsStore.h"
#include "game/core/Layers.h"
#include "game/core/LevelManager.h"
#include "game/level/EnemySpawnManager.h"
#include "game/services/AdvertisementRewardsManager.h"
#include "game/ui/UIManager.h"
#include "game/units/EnemiesHealth.h"
#include "tests/game/economy/EconomyFixture.h"

namespace fl::test {

class SitesFixture : public EconomyFixture {
 protected:
  void SetUp() override {
    EconomyFixture::SetUp();
    std::string error;
    ASSERT_TRUE(content::RegisterUnitTemplates(&error)) << error;
    level = GameObject::Create("LevelManager")->AddComponent<LevelManager>();
    GameObject* cam = GameObject::Create("NukeCam");
    level->nukeCam = cam->AddComponent<VirtualCamera>();
    cam->SetActive(false);
    enemies = GameObject::Create("EnemySpawnManager")->AddComponent<EnemySpawnManager>();
    rewards = GameObject::Create("Rewards")->AddComponent<AdvertisementRewardsManager>();
    ui = GameObject::Create("UIManager")->AddComponent<UIManager>();
    prompt = GameObject::Create("AdPrompt");
    prompt->SetActive(false);
    ui->AdvertPermissionUI = prompt;
    base = GameObject::Create("PlayerBase")->transform();
    Step();
  }
  void TearDown() override {
    Time::timeScale = 1.0f;
    EconomyFixture::TearDown();
  }

  // An enemy zone centre the spawner reports as the nearest.
  Transform* MakeZoneAt(Vector3 pos) {
    GameObject* zone = GameObject::Create("Zone");
    zone->transform()->SetPosition(pos);
    enemies->spawnedEnemyZones.emplace_back(zone->transform());
    return zone->transform();
  }

  // A unit with 200 hit points on layer `layer` with `colliders` spheres.
  EnemiesHealth* MakeUnit(Vector3 pos, const char* layer = layers::kEnemy, int colliders = 1) {
    GameObject* unit = GameObject::Create("Unit");
    unit->SetLayer(LayerMask::NameToLayer(layer));
    unit->transform()->SetPosition(pos);
    for (int i = 0; i < colliders; ++i) unit->AddComponent<SphereCollider>()->SetRadius(0.4f);
    auto* health = unit->AddComponent<EnemiesHealth>();
    health->maxHealth = 200;
    health->ResetHealthToMax();
    return health;
  }

  // The "video_ads_watch" rows logged for `placement` so far.
  std::vector<AnalyticsRow> WatchedRows(const std::string& placement) {
    Step();
    AnalyticsStore::Commit();
    std::vector<AnalyticsRow> out;
    for (const AnalyticsRow& row : AnalyticsStore::Rows())
      if (row.name == "video_ads_watch" && row.params.find("\"" + placement + "\"") != std::string::npos)
        out.push_back(row);
    return out;
  }

  // The player answers the ad prompt: No resumes the game; Yes also pays the holder.
  void AnswerPrompt(bool yes) {
    prompt->SetActive(false);
    if (yes) rewards->SuccessfullAdWatch();
    Time::timeScale = 1.0f;
  }

  static int LogCount(std::string_view text) {
    int n = 0;
    for (const LogLine& line : Log::Captured())
      if (line.text.find(text) != std::string::npos) ++n;
    return n;
  }

  LevelManager* level = nullptr;
  EnemySpawnManager* enemies = nullptr;
  AdvertisementRewardsManager* rewards = nullptr;
  UIManager* ui = nullptr;
  GameObject* prompt = nullptr;
  Transform* base = nullptr;
};

}  // namespace fl::test
