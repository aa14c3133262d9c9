#include "game/buildings/RewardBoxSpawnManager.h"

#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/Singleton.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "game/core/GameManager.h"
#include "game/level/LevelSpawnManager.h"
#include "game/level/TilesScript.h"

namespace fl {

namespace {
constexpr float kClearRadius = 2.0f;  // a drop spot keeps this far from enemies
constexpr int kMaxDraws = 64;         // bounded search: a crowded tile takes the last draw
}  // namespace

void RewardBoxSpawnManager::Awake() {
  if (!ClaimSingleton(instance, this)) return;
  canSpawn = true;
  nextSpawnTime = static_cast<float>(Time::time) + TimeToSpawnNext;
}

void RewardBoxSpawnManager::OnEnable() { StartCoroutine(ConnectEvents()); }

Routine RewardBoxSpawnManager::ConnectEvents() {
  co_await WaitForEndOfFrame{};
  if (subscribed_ || !GameManager::instance) co_return;
  GameManager::instance->onGameStateChanged.Add(this, &RewardBoxSpawnManager::CheckCanSpawn);
  subscribed_ = true;
}

void RewardBoxSpawnManager::OnDisable() {
  if (subscribed_ && GameManager::instance)
    GameManager::instance->onGameStateChanged.Remove(this, &RewardBoxSpawnManager::CheckCanSpawn);
  subscribed_ = false;
}

void RewardBoxSpawnManager::CheckCanSpawn(GameStates newState) { canSpawn = newState == GameStates::Gameplay; }

void RewardBoxSpawnManager::Update() {
  if (canSpawn && !boxSpawned && Time::time > nextSpawnTime) SpawnRewardBox();
}

void RewardBoxSpawnManager::SpawnRewardBox() {
  if (currentBoxTransform) {
    Log::Info("RewardBox already exists");
    return;
  }
  if (!rewardBox) return;
  GameObject* box = Instantiate(rewardBox, CalculateSpawnPosition(), Quaternion::identity());
  currentBoxTransform = box->transform();
  boxSpawned = true;
}

Vector3 RewardBoxSpawnManager::CalculateSpawnPosition() const {
  Vector3 tile;
  if (LevelSpawnManager::instance)
    if (TilesScript* current = LevelSpawnManager::instance->ShareCurrentTileScript())
      tile = current->transform()->position();
  Vector3 ground;
  for (int i = 0; i < kMaxDraws; ++i) {
    const float x = Random::Range(minX, maxX);
    const float z = Random::Range(minZ, maxZ);
    ground = Vector3(tile.x + x, tile.y, tile.z + z);
    if (enemyLayer == 0 || !Physics::CheckSphere(ground, kClearRadius, enemyLayer)) break;
  }
  Log::Info("Reward box drop point " + std::to_string(ground.x) + ", " + std::to_string(ground.z));
  return Vector3(ground.x, tile.y + boxSpawnHeight, ground.z);
}

void RewardBoxSpawnManager::BoxRemovedItself() {
  currentBoxTransform = nullptr;
  boxSpawned = false;
  nextSpawnTime = static_cast<float>(Time::time) + TimeToSpawnNext;
}

}  // namespace fl
