/*
 * Lays out a flat test battle from a few numbers: ground, managers, a grid of enemy zones towards
 * +z and rows of allies from z = 0 back into -z. Sizes are worked out first, because the ground
 * must span both sides before the navigation mesh is built. The spawn managers get their templates
 * from the registry by id, so those must be registered earlier. Starting the fight is a separate
 * step that acts on the level kept in the returned struct.
 */
#include "content/units/BattleSandbox.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Prefab.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSource.h"
#include "game/core/LevelManager.h"
#include "game/level/EnemyHolder.h"
#include "game/level/EnemySpawnManager.h"
#include "game/units/ArmySpawnManager.h"
#include "game/units/UnitType.h"

namespace fl::content {

namespace {
constexpr int kPerZone = 10;
constexpr float kZoneSpacing = 34.0f;  // zones of radius 15 never overlap
constexpr float kAllySpacing = 1.6f;
}  // namespace

BattleSandbox BuildBattleSandbox(Transform* root, int allies, int enemies, int tankEvery) {
  BattleSandbox s;
  // Rounds up, so 25 enemies need 3 zones; the square root then gives 2 columns, and the 3 zones
  // fill 2 rows.
  const int zones = (enemies + kPerZone - 1) / kPerZone;
  const int zoneColumns = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(zones)))));
  const int allyColumns = std::max(10, zoneColumns * 12);
  const float width = std::max(60.0f, zoneColumns * kZoneSpacing + 20.0f);
  const float allyDepth = static_cast<float>(allies / allyColumns + 1) * kAllySpacing;
  const float enemyDepth = static_cast<float>((zones + zoneColumns - 1) / zoneColumns) * kZoneSpacing;
  const float depth = allyDepth + enemyDepth + 60.0f;

  GameObject* ground = GameObject::Create("Field", root);
  auto* src = ground->AddComponent<NavMeshSource>();
  src->size = {width, 1.0f, depth};
  // The box is 1 thick and centred at -0.5, so its top lies at y = 0. In z it runs from
  // -(allyDepth + 20) to enemyDepth + 40.
  src->center = {0, -0.5f, depth * 0.5f - allyDepth - 20.0f};
  NavMesh::Build();

  s.level = GameObject::Create("LevelManager", root)->AddComponent<LevelManager>();
  s.army = GameObject::Create("ArmySpawnManager", root)->AddComponent<ArmySpawnManager>();
  s.army->armySoldiers = {PrefabRegistry::Find("ally_soldier")};
  s.army->tankSoldiers = {PrefabRegistry::Find("ally_tank")};
  s.enemies = GameObject::Create("EnemySpawnManager", root)->AddComponent<EnemySpawnManager>();
  s.enemies->enemyTypes = {PrefabRegistry::Find("enemy_soldier"), PrefabRegistry::Find("enemy_tank"),
                           PrefabRegistry::Find("enemy_big_soldier")};

  for (int z = 0; z < zones; ++z) {
    const float x = (static_cast<float>(z % zoneColumns) - (zoneColumns - 1) * 0.5f) * kZoneSpacing;
    const float zz = 30.0f + static_cast<float>(z / zoneColumns) * kZoneSpacing;
    GameObject* zone = GameObject::Create("EnemyZone", root);
    zone->transform()->SetPosition({x, 0, zz});
    auto* holder = zone->AddComponent<EnemyHolder>();
    holder->enemyTypeToSpawn = UnitType::FootSoldier;
    GameObject* posts = GameObject::Create("StandPositions", zone->transform());
    // The last zone takes the remainder: of 25 enemies, zone 2 gets 25 - 20 = 5 posts.
    const int here = std::min(kPerZone, enemies - z * kPerZone);
    for (int i = 0; i < here; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(here);
      GameObject* post = GameObject::Create("Stand", posts->transform());
      post->transform()->SetLocalPosition({std::cos(a) * 5.0f, 0, std::sin(a) * 5.0f});
    }
    holder->positionHolder = posts->transform();
  }
  s.enemyZones = zones;

  for (int i = 0; i < allies; ++i) {
    const Vector3 at{(static_cast<float>(i % allyColumns) - (allyColumns - 1) * 0.5f) * kAllySpacing, 0,
                     -static_cast<float>(i / allyColumns) * kAllySpacing};
    // With tankEvery 5 the tanks are units 4, 9, 14 and so on; testing tankEvery > 0 first avoids
    // a modulo by zero.
    const bool tank = tankEvery > 0 && i % tankEvery == tankEvery - 1;
    // Counts only spawns that succeed, so s.allies can end below the requested number.
    if (tank ? s.army->SpawnTank(0, at) : s.army->SpawnArmy(0, at)) ++s.allies;
  }
  return s;
}

void StartBattle(const BattleSandbox& sandbox) {
  if (sandbox.level) sandbox.level->StartFight();
}

}  // namespace fl::content
